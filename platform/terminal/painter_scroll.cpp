// The painter's scrolls: a window scroll as the terminal's own, inside a scrolling region that
// stays set, or by deleting and inserting lines where there is none.
#include "platform/terminal/painter.h"

namespace selfdoc::platform::terminal {

// Where there is no scrolling region: deleting lines at one edge of the window and inserting
// as many at the other moves the window's rows and puts everything below it back where it
// was, and leaves the cursor on the opened row, which is painted next.
void Painter::moveLines(Window window, int lines, bool up, std::string& out) {
    moveTo(up ? window.top : window.bottom - lines + 1, 0, out);
    for (int i = 0; i < lines; ++i) {
        out += caps_.deleteLine;
    }
    moveTo(up ? window.bottom - lines + 1 : window.top, 0, out);
    for (int i = 0; i < lines; ++i) {
        out += caps_.insertLine;
    }
}

// The region over the window is set once and stays: a one-line scroll is then a line feed
// at its bottom (reached by cursor up from the status row below it) or a reverse index at its
// top, and the opened row is painted next.
void Painter::scrollInRegion(Window window, int lines, bool up, std::string& out) {
    if (!region_ || region_->top != window.top || region_->bottom != window.bottom) {
        out += caps_.scrollRegion(window.top, window.bottom);
        region_ = Rows{window.top, window.bottom};
        cursor_.reset();  // setting a region may move the cursor
    }
    const int edge = up ? window.bottom : window.top;
    const bool keepColumn = up && cursor_ && !pendingWrap_;
    moveTo(edge, keepColumn ? cursor_->column : 0, out);
    for (int i = 0; i < lines; ++i) {
        out += up ? caps_.scrollForward : caps_.scrollReverse;
    }
}

void Painter::scroll(Window window, int lines, bool up, std::string& out) {
    const bool fullWidth = window.left == 0 && window.right == screenColumns - 1;
    const int height = window.bottom - window.top + 1;
    if (lines <= 0 || lines >= height || !fullWidth ||
        (!caps_.canMoveLines() && !caps_.canScrollRegions())) {
        return;  // the painter finds the changed cells itself
    }
    sendScroll(out);
    pending_ = PendingScroll{window, lines, up};
    for (int step = 0; step < height; ++step) {
        const int row = up ? window.top + step : window.bottom - step;
        const int from = up ? row + lines : row - lines;
        const bool opened = up ? from > window.bottom : from < window.top;
        for (int column = 0; column < screenColumns; ++column) {
            shown_[cellIndex(row, column)] =
                opened ? std::nullopt : shown_[cellIndex(from, column)];
        }
    }
}

// The rows a scroll opens are blank. Where erasing takes the background, they take the
// colour in force: sent in the colour the new rows end in, they need no erase, and only
// their text is painted.
void Painter::fillOpenedRows(const CellScreen& cells, std::string& out) {
    const PendingScroll& scroll = *pending_;
    const int first = scroll.up ? scroll.window.bottom - scroll.lines + 1 : scroll.window.top;
    const Cell last = cells.at(first, screenColumns - 1);
    const std::uint8_t fill = last.attribute;
    if (!caps_.backColourErase || (last.character != ' ' && last.character != 0) ||
        !erasesIn(fill)) {
        return;
    }
    setAttribute(fill, out);
    for (int row = first; row < first + scroll.lines; ++row) {
        for (int column = 0; column < screenColumns; ++column) {
            shown_[cellIndex(row, column)] = Cell{' ', fill};
        }
    }
}

void Painter::sendScroll(std::string& out, const CellScreen* cells) {
    if (!pending_) {
        return;
    }
    if (cells != nullptr) {
        fillOpenedRows(*cells, out);
    }
    const PendingScroll scroll = *pending_;
    pending_.reset();
    if (caps_.canScrollRegions()) {
        scrollInRegion(scroll.window, scroll.lines, scroll.up, out);
    } else {
        moveLines(scroll.window, scroll.lines, scroll.up, out);
    }
}

void Painter::leaveRegion(std::string& out) {
    sendScroll(out);
    if (!region_) {
        return;
    }
    out += regionReset();
    region_.reset();
    if (cursor_ && !pendingWrap_) {
        out += address(cursor_->row, cursor_->column);  // the reset may have homed it
    } else {
        cursor_.reset();
    }
}

// A terminal may change or keep its region when its window changes size, so the whole new
// height is set in every case.
void Painter::setTerminalRows(int rows, std::string& out) {
    sendScroll(out);
    terminalRows_ = rows;
    out += regionReset();
    region_.reset();
    cursor_.reset();
}

std::string Painter::regionReset() const {
    return caps_.canScrollRegions() ? caps_.scrollRegion(0, terminalRows_ - 1) : std::string();
}

}  // namespace selfdoc::platform::terminal
