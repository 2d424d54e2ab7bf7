// Drawing one document line cell by cell, with its codes obeyed where they stand.
#include "markup/draw_line.h"

#include "image/code_scanner.h"
#include "markup/colour_code.h"
#include "markup/embedded_command.h"

namespace selfdoc::markup {
namespace {

constexpr std::uint8_t tilde = '~';

}  // namespace

// A code takes no column; every ordinary character takes one, shown or hidden. The cursor is
// placed before each byte is read, so it stands where the drawing is while a command waits.
DrawOutcome drawLine(const LineContext& context, int row, std::size_t position) {
    auto& state = context.state;
    const auto& text = context.image.text;
    if (state.flags.quitRequested != 0) {
        return DrawOutcome::Complete;
    }
    int column = 0;
    while (true) {
        context.screen.setCursor(state.screenMode, row, column);
        std::uint8_t character = text[position++];
        if (image::endsLine(character)) {
            return DrawOutcome::Complete;
        }
        if (character == tilde) {
            const std::uint8_t next = text[position];
            if (next == tilde) {
                ++position;
            } else if (next == '{') {
                continue;  // the brace is read next, as an ordinary character
            } else if (next == '/') {
                const CommandOutcome outcome = obeyEmbeddedCommand(context, position + 1);
                if (outcome.drawingEnded) {
                    return DrawOutcome::Abandoned;
                }
                position = outcome.position;
                continue;
            } else if (next == '#') {
                position += 2;  // the marker and its label character, whatever that is
                continue;
            } else if (image::isHexDigit(next)) {
                // A broken code leaves position on its digit, which is then read as text.
                position = applyColourCode(text, position, state.textAttribute);
                continue;
            }
        }
        if (state.flags.textHidden == 0) {
            context.screen.writeCell(state.screenMode, character, state.textAttribute);
        }
        if (++column == platform::screenColumns) {
            return DrawOutcome::Complete;
        }
    }
}

}  // namespace selfdoc::markup
