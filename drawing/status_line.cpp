// Filling in the Row and Col fields and drawing row 24.
#include "drawing/status_line.h"

#include "image/viewer_texts.h"

namespace selfdoc::drawing {
namespace {

namespace texts = image::texts;

// Patches the current row and column numbers into the caller's status line, then paints that line
// cell by cell. The digits stay in the line, so a later drawStatusLine call shows them again
// without needing the view.
void putDigits(state::StatusLine& line, std::size_t first, std::size_t count, std::uint16_t value) {
    // Fills from the last digit back, so short values get leading zeros and long ones lose their
    // high digits: in four places 7 gives 0007 and 12345 gives 2345.
    for (std::size_t i = count; i-- > 0;) {
        line[first + i] = static_cast<std::uint8_t>('0' + value % 10);
        value = static_cast<std::uint16_t>(value / 10);
    }
}

}  // namespace

void updateStatusLine(screen::TextScreen& screen, state::ScreenMode& mode,
                      const state::ViewState& view, state::StatusLine& statusLine) {
    putDigits(statusLine, texts::rowDigitsStart, texts::rowDigitCount,
              static_cast<std::uint16_t>(view.topLine + 1));
    putDigits(statusLine, texts::colDigitsStart, texts::colDigitCount,
              static_cast<std::uint16_t>(view.columnOffset + 1));
    drawStatusLine(screen, mode, statusLine);
}

void drawStatusLine(screen::TextScreen& screen, state::ScreenMode& mode,
                    const state::StatusLine& statusLine) {
    screen.biosSetCursor(platform::lastTextRow, 0);
    for (int column = 0; column < platform::screenColumns; ++column) {
        screen.setCursor(mode, platform::statusRow, column);
        screen.writeCell(mode, statusLine[static_cast<std::size_t>(column)],
                         platform::attribute::status);
    }
}

}  // namespace selfdoc::drawing
