// The video BIOS functions on an array of cells: cursor, writes, window scrolls, teletype.
#include "platform/cell_screen.h"

#include <algorithm>

namespace selfdoc::platform {

void CellScreen::setCursor(CursorPosition position) {
    cursor_.row = std::clamp(position.row, 0, screenRows - 1);
    cursor_.column = std::clamp(position.column, 0, screenColumns - 1);
}

// The copies run on along video memory, so a count past the row's end goes on in the next
// row, and stops at the end of the screen.
void CellScreen::writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) {
    const int first = index(cursor_.row, cursor_.column);
    const int last = std::min(first + std::max(count, 0), cellCount);
    for (int i = first; i < last; ++i) {
        cells_[i] = Cell{character, attribute};
    }
}

Window CellScreen::clipped(Window window) {
    window.top = std::max(window.top, 0);
    window.left = std::max(window.left, 0);
    window.bottom = std::min(window.bottom, screenRows - 1);
    window.right = std::min(window.right, screenColumns - 1);
    return window;
}

void CellScreen::copyRow(int from, int to, Window window) {
    for (int column = window.left; column <= window.right; ++column) {
        cells_[index(to, column)] = cells_[index(from, column)];
    }
}

void CellScreen::blankRow(int row, Window window, std::uint8_t attribute) {
    for (int column = window.left; column <= window.right; ++column) {
        cells_[index(row, column)] = Cell{' ', attribute};
    }
}

void CellScreen::scrollUp(Window window, int lines, std::uint8_t attribute) {
    window = clipped(window);
    const int height = window.bottom - window.top + 1;
    if (height <= 0 || window.left > window.right) {
        return;
    }
    if (lines <= 0 || lines > height) {
        lines = height;
    }
    for (int row = window.top; row <= window.bottom; ++row) {
        if (row + lines <= window.bottom) {
            copyRow(row + lines, row, window);
        } else {
            blankRow(row, window, attribute);
        }
    }
}

void CellScreen::scrollDown(Window window, int lines, std::uint8_t attribute) {
    window = clipped(window);
    const int height = window.bottom - window.top + 1;
    if (height <= 0 || window.left > window.right) {
        return;
    }
    if (lines <= 0 || lines > height) {
        lines = height;
    }
    for (int row = window.bottom; row >= window.top; --row) {
        if (row - lines >= window.top) {
            copyRow(row - lines, row, window);
        } else {
            blankRow(row, window, attribute);
        }
    }
}

// At the bottom row a line feed moves the whole screen up, the new row taking the attribute
// of the cell under the cursor.
void CellScreen::lineFeed() {
    if (cursor_.row < screenRows - 1) {
        ++cursor_.row;
        return;
    }
    const std::uint8_t attribute = at(cursor_.row, cursor_.column).attribute;
    scrollUp(Window{0, 0, screenRows - 1, screenColumns - 1}, 1, attribute);
}

bool CellScreen::teletype(std::uint8_t character) {
    switch (character) {
        case 0x07:
            return true;
        case 0x08:
            cursor_.column = std::max(cursor_.column - 1, 0);
            return false;
        case 0x0D:
            cursor_.column = 0;
            return false;
        case 0x0A:
            lineFeed();
            return false;
        default:
            break;
    }
    cells_[index(cursor_.row, cursor_.column)].character = character;
    if (++cursor_.column == screenColumns) {
        cursor_.column = 0;
        lineFeed();
    }
    return false;
}

void CellScreen::storeWord(std::uint16_t offset, std::uint16_t word) {
    const int cell = offset / 2;
    if (offset % 2 != 0 || cell >= cellCount) {
        return;
    }
    cells_[cell] =
        Cell{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

}  // namespace selfdoc::platform
