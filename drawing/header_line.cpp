// Drawing row 0 and blanking the text area.
#include "drawing/header_line.h"

namespace selfdoc::drawing {

void drawHeaderLine(screen::TextScreen& screen, state::ScreenMode& mode,
                    const state::HeaderLine& header) {
    for (int column = 0; column < platform::screenColumns; ++column) {
        screen.setCursor(mode, platform::headerRow, column);
        screen.writeCell(mode, header[static_cast<std::size_t>(column)],
                         platform::attribute::header);
    }
}

void clearTextArea(screen::TextScreen& screen, state::ScreenMode& mode, std::uint8_t textAttribute,
                   const state::HeaderLine& header) {
    screen.clearWindow(platform::textArea, textAttribute);
    drawHeaderLine(screen, mode, header);
}

}  // namespace selfdoc::drawing
