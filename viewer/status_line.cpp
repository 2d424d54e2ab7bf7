#include "viewer/status_line.h"

namespace selfdoc::viewer {
namespace {

constexpr std::size_t rowDigits = 67;
constexpr std::size_t colDigits = 76;

void putDigits(std::array<std::uint8_t, 80>& line, std::size_t first, int count,
               std::uint16_t value) {
    for (int i = count - 1; i >= 0; --i) {
        line[first + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('0' + value % 10);
        value = static_cast<std::uint16_t>(value / 10);
    }
}

}  // namespace

void updateStatusLine(Viewer& viewer) {
    auto& state = viewer.state;
    putDigits(state.statusLine, rowDigits, 4, static_cast<std::uint16_t>(state.view.topLine + 1));
    putDigits(state.statusLine, colDigits, 3,
              static_cast<std::uint16_t>(state.view.columnOffset + 1));
    drawStatusLine(viewer);
}

void drawStatusLine(Viewer& viewer) {
    viewer.screen.biosSetCursor(23, 0);
    for (int column = 0; column < 80; ++column) {
        viewer.screen.setCursor(screen::statusRow, column);
        viewer.screen.writeCell(viewer.state.statusLine[static_cast<std::size_t>(column)],
                                statusAttribute);
    }
}

}  // namespace selfdoc::viewer
