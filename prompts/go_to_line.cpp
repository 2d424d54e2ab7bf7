// Reading the number of the go-to-line prompt and moving the view to that line.
#include "prompts/go_to_line.h"

#include "image/viewer_texts.h"
#include "prompts/prompt_field.h"

namespace selfdoc::prompts {
namespace {

constexpr std::size_t numberCells = image::texts::lineNumberCapacity;

bool isDigit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

}  // namespace

std::optional<int> readLineNumber(const state::PromptField& field) {
    std::size_t cell = 0;
    while (cell < numberCells && field.cells[cell] == ' ') {
        ++cell;
    }
    if (cell == numberCells || !isDigit(field.cells[cell])) {
        return std::nullopt;
    }
    int number = 0;
    for (; cell < numberCells; ++cell) {
        const std::uint8_t byte = field.cells[cell];
        if (isDigit(byte)) {
            number = number * 10 + (byte - '0');
        } else if (byte == ' ' || byte == 0) {
            break;
        } else {
            return std::nullopt;
        }
    }
    return number;
}

// The line becomes the top line as it is: no clamp, so the rows below the last line stay
// blank; the column offset is kept.
platform::KeyResult<std::monostate> goToLine(platform::Machine& machine, screen::TextScreen& screen,
                                             std::uint8_t& insertMode,
                                             state::PromptField& lineNumberField,
                                             const image::DocumentImage& image,
                                             state::ViewState& view) {
    writePromptText(screen, image::texts::goToLinePrompt);
    screen.biosSetCursor(platform::statusRow, image::texts::lineNumberFieldColumn);
    auto& field = lineNumberField;
    const auto end = editPromptField(machine, screen, insertMode, field);
    if (end.closed()) {
        return platform::KeyboardClosed{};
    }
    if (*end == EditEnd::Enter && field.cells[0] != 0) {
        const auto number = readLineNumber(field);
        if (number && *number <= image.lineCount()) {
            view.topLine = static_cast<std::int16_t>(*number == 0 ? 0 : *number - 1);
        }
    }
    return std::monostate{};
}

}  // namespace selfdoc::prompts
