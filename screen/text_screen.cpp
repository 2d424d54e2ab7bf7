#include "screen/text_screen.h"

namespace selfdoc::screen {

void TextScreen::setCursor(int row, int column) {
    if (mode_.directVideo != 0) {
        mode_.cellOffset = static_cast<std::uint16_t>((row * 80 + column) * 2);
        return;
    }
    biosSetCursor(row, column);
}

// The direct store has no retrace to wait for: the machine's video memory is a cell array.
void TextScreen::writeCell(std::uint8_t character, std::uint8_t attribute) {
    if (mode_.directVideo != 0) {
        const auto word = static_cast<std::uint16_t>(character | (attribute << 8));
        machine_.storeVideoWord(mode_.videoSegment, mode_.cellOffset, word);
        return;
    }
    biosWriteCell(character, attribute);
}

}  // namespace selfdoc::screen
