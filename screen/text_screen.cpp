// The two mode-dependent operations of the text screen layer.
#include "screen/text_screen.h"

namespace selfdoc::screen {

void TextScreen::setCursor(state::ScreenMode& mode, int row, int column) {
    if (mode.directVideo != 0) {
        mode.cellOffset = platform::cellOffsetOf(row, column);
        return;
    }
    biosSetCursor(row, column);
}

// The direct store has no retrace to wait for: the machine's video memory is a cell array.
void TextScreen::writeCell(const state::ScreenMode& mode, std::uint8_t character,
                           std::uint8_t attribute) {
    if (mode.directVideo != 0) {
        const auto word = static_cast<std::uint16_t>(character | (attribute << 8));
        machine_.storeVideoWord(mode.videoSegment, mode.cellOffset, word);
        return;
    }
    biosWriteCell(character, attribute);
}

}  // namespace selfdoc::screen
