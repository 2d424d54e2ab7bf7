#include "markup/draw_line.h"

#include "markup/colour_code.h"
#include "markup/embedded_command.h"

namespace selfdoc::markup {
namespace {

constexpr std::uint8_t tilde = '~';
constexpr int rowWidth = 80;

bool endsLine(std::uint8_t byte) {
    return byte == '\r' || byte == '\n';
}

}  // namespace

// A code takes no column; every ordinary character takes one, shown or hidden. The cursor is
// placed before each byte is read, so it stands where the drawing is while a command waits.
DrawOutcome drawLine(viewer::Viewer& viewer, int row, std::size_t position) {
    auto& state = viewer.state;
    const auto& text = viewer.image.text;
    if (state.flags.quitRequested != 0) {
        return DrawOutcome::Complete;
    }
    int column = 0;
    while (true) {
        viewer.screen.setCursor(row, column);
        std::uint8_t character = text[position++];
        if (endsLine(character)) {
            return DrawOutcome::Complete;
        }
        if (character == tilde) {
            const std::uint8_t next = text[position];
            if (next == tilde) {
                ++position;
            } else if (next == '{') {
                continue;  // the brace is read next, as an ordinary character
            } else if (next == '/') {
                const CommandOutcome outcome = obeyEmbeddedCommand(viewer, position + 1);
                if (outcome.drawingEnded) {
                    return DrawOutcome::Abandoned;
                }
                position = outcome.position;
                continue;
            } else if (next == '#') {
                position += 2;  // the marker and its label character, whatever that is
                continue;
            } else if (isHexDigit(next)) {
                // A broken code leaves position on its digit, which is then read as text.
                position = applyColourCode(viewer, position);
                continue;
            }
        }
        if (state.flags.textHidden == 0) {
            viewer.screen.writeCell(character, state.textAttribute);
        }
        if (++column == rowWidth) {
            return DrawOutcome::Complete;
        }
    }
}

}  // namespace selfdoc::markup
