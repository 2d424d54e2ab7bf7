#include "prompts/go_to_line.h"

#include "image/viewer_texts.h"
#include "prompts/search.h"
#include "viewer/drawing.h"

namespace selfdoc::prompts {
namespace {

constexpr std::size_t numberCells = 4;

bool isDigit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

}  // namespace

std::optional<int> readLineNumber(const PromptField& field) {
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
void goToLine(viewer::Viewer& viewer) {
    writePromptText(viewer, image::texts::goToLinePrompt);
    viewer.screen.biosSetCursor(screen::statusRow, 19);
    auto& field = viewer.state.lineNumberField;
    if (editPromptField(viewer, field) == EditEnd::Enter && field.cells[0] != 0) {
        const auto number = readLineNumber(field);
        if (number && *number <= viewer.image.lineCount()) {
            viewer.state.view.topLine = static_cast<std::int16_t>(*number == 0 ? 0 : *number - 1);
        }
    }
    viewer::redrawView(viewer);
}

}  // namespace selfdoc::prompts
