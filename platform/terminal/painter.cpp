// Painting the cells that changed, with the fewest bytes the terminal allows: which cells of a
// row differ, and each run of them as text or an erase. The colour sequences are in
// painter_attributes.cpp, the cursor moves in painter_cursor.cpp, the scrolls in
// painter_scroll.cpp.
#include "platform/terminal/painter.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace selfdoc::platform::terminal {

// Clearing the screen also homes the cursor.
void Painter::invalidate(std::string& out) {
    pending_.reset();  // every cell is painted again
    if (region_) {
        out += regionReset();
        region_.reset();
    }
    shown_.fill(std::nullopt);
    attribute_.reset();
    out += caps_.resetAttributes + caps_.clearScreen;
    cleared_ = !caps_.clearScreen.empty();
    attributesReset_ = true;
    pendingWrap_ = false;
    cursor_ = caps_.clearScreen.empty() ? std::nullopt : std::optional(CursorPosition{0, 0});
}

// The screen just cleared is blank in the terminal's own colours, and a screen of text is
// mostly blank in the text colour: where erasing takes the background, clearing in that
// colour spares an erase or the blanks of every row.
void Painter::clearInTextColour(const CellScreen& cells, std::string& out) {
    if (!caps_.backColourErase) {
        return;
    }
    std::array<int, 256> blanks{};
    for (int row = 0; row < screenRows; ++row) {
        for (int column = 0; column < screenColumns; ++column) {
            const Cell cell = cells.at(row, column);
            blanks[cell.attribute] += cell.character == ' ' || cell.character == 0 ? 1 : 0;
        }
    }
    for (std::size_t attribute = 0; attribute < blanks.size(); ++attribute) {
        if (blanks[attribute] != 0 && !erasesIn(static_cast<std::uint8_t>(attribute))) {
            blanks[attribute] = 0;
        }
    }
    const auto most = std::max_element(blanks.begin(), blanks.end());
    constexpr int fewestRowsToClear = 2;
    if (*most < fewestRowsToClear * screenColumns) {
        return;
    }
    const auto fill = static_cast<std::uint8_t>(most - blanks.begin());
    // Where the first clear has not gone out yet, this one takes its place.
    const std::string firstClear = caps_.resetAttributes + caps_.clearScreen;
    if (out.ends_with(firstClear)) {
        out.resize(out.size() - firstClear.size());
    }
    setAttribute(fill, out);
    out += caps_.clearScreen;
    cursor_ = CursorPosition{0, 0};
    pendingWrap_ = false;
    for (int row = 0; row < screenRows; ++row) {
        for (int column = 0; column < screenColumns; ++column) {
            const Cell cell = cells.at(row, column);
            const bool blank =
                (cell.character == ' ' || cell.character == 0) && cell.attribute == fill;
            shown_[cellIndex(row, column)] = blank ? cell : Cell{' ', fill};
        }
    }
}

bool Painter::restIsBlank(const CellScreen& cells, int row, int column) const {
    const std::uint8_t attribute = cells.at(row, column).attribute;
    for (int c = column; c < screenColumns; ++c) {
        const Cell cell = cells.at(row, c);
        if ((cell.character != ' ' && cell.character != 0) || cell.attribute != attribute) {
            return false;
        }
    }
    return true;
}

int Painter::blankRun(const CellScreen& cells, int row, int column) const {
    const std::uint8_t attribute = cells.at(row, column).attribute;
    int length = 0;
    for (int c = column; c < screenColumns; ++c, ++length) {
        const Cell cell = cells.at(row, c);
        if ((cell.character != ' ' && cell.character != 0) || cell.attribute != attribute) {
            break;
        }
    }
    return length;
}

// A blank run to the end of the row is one erase where erasing takes the background, and a
// long blank run inside the row is an erase of that many cells. Reverse video is written
// out: an erase fills with the background, not with the reversed one.
void Painter::paintRow(const CellScreen& cells, int row, std::string& out) {
    constexpr int shortestErasedRun = 8;
    const bool erases = caps_.backColourErase && !caps_.clearToEndOfLine.empty();
    const int last = lastChange(cells, row);  // painting stops there or keeps it the last
    for (int column = 0; column < screenColumns; ++column) {
        const Cell wanted = cells.at(row, column);
        const bool canErase = erases && !showsReverse(wanted.attribute);
        if (shown_[cellIndex(row, column)] == wanted) {
            continue;
        }
        if (!bridgeTo(cells, row, column, out)) {
            moveTo(row, column, out);
        }
        setAttribute(wanted.attribute, out);
        // Blanks up to the row's last change are written where that is shorter than an erase.
        const int eraseLength = static_cast<int>(caps_.clearToEndOfLine.size());
        const int toLastChange = last - column + 1;
        if (canErase && screenColumns - column > eraseLength && toLastChange >= eraseLength &&
            restIsBlank(cells, row, column)) {
            out += caps_.clearToEndOfLine;
            markShown(cells, row, column, screenColumns);
            return;
        }
        // Only the changed part of a blank run is worth an erase.
        const int blanks = canErase && caps_.eraseCharacters
                               ? std::min(blankRun(cells, row, column), toLastChange)
                               : 0;
        if (blanks >= shortestErasedRun) {
            out += caps_.eraseCharacters(blanks);
            markShown(cells, row, column, column + blanks);
            column += blanks - 1;
            continue;
        }
        writeCell(wanted, row, column, out);
    }
}

void Painter::markShown(const CellScreen& cells, int row, int from, int to) {
    for (int column = from; column < to; ++column) {
        shown_[cellIndex(row, column)] = cells.at(row, column);
    }
}

// After the last column the terminal's cursor is where terminals differ, unless it waits
// there for the next character to wrap.
void Painter::writeCell(Cell cell, int row, int column, std::string& out) {
    utf8::append(out, cp437::glyphOf(cell.character));
    shown_[cellIndex(row, column)] = cell;
    if (column + 1 < screenColumns) {
        cursor_ = CursorPosition{row, column + 1};
    } else if (caps_.newlineGlitch) {
        // The cursor waits on the last column: a CR, or a CR LF, still goes from there.
        cursor_ = CursorPosition{row, column};
        pendingWrap_ = true;
    } else {
        cursor_.reset();
    }
}

// Rows whose first change is in the attribute already in force go first, which spares an
// attribute change where a paint touches rows of two colours (a scrolled-in row and the
// status row). A scroll still to be sent goes after the rows outside its window that are
// painted first: the status row is then reached from the cursor's place beside it.
void Painter::paint(const CellScreen& cells, CursorPosition cursor, std::string& out) {
    if (cleared_) {
        cleared_ = false;
        clearInTextColour(cells, out);
    }
    std::array<bool, screenRows> painted{};
    const auto paintInForce = [&](bool outsideScrollOnly) {
        for (int row = 0; row < screenRows && attribute_; ++row) {
            const auto first = firstChange(cells, row);
            const bool waits = outsideScrollOnly && pending_ && row >= pending_->window.top &&
                               row <= pending_->window.bottom;
            if (!painted[static_cast<std::size_t>(row)] && !waits && first &&
                cells.at(row, *first).attribute == *attribute_) {
                paintRow(cells, row, out);
                painted[static_cast<std::size_t>(row)] = true;
            }
        }
    };
    paintInForce(true);
    sendScroll(out, &cells);
    paintInForce(false);
    for (int row = 0; row < screenRows; ++row) {
        if (!painted[static_cast<std::size_t>(row)]) {
            paintRow(cells, row, out);
        }
    }
    moveTo(cursor.row, cursor.column, out);
}

int Painter::lastChange(const CellScreen& cells, int row) const {
    int column = screenColumns - 1;
    while (column > 0 && shown_[cellIndex(row, column)] == cells.at(row, column)) {
        --column;
    }
    return column;
}

std::optional<int> Painter::firstChange(const CellScreen& cells, int row) const {
    for (int column = 0; column < screenColumns; ++column) {
        if (shown_[cellIndex(row, column)] != cells.at(row, column)) {
            return column;
        }
    }
    return std::nullopt;
}

}  // namespace selfdoc::platform::terminal
