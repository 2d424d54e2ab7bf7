// The painter's cursor moves: the shortest of the terminal's address and its relative moves,
// or the few cells between rewritten where that is shorter still.
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/painter.h"
#include "platform/utf8.h"

namespace selfdoc::platform::terminal {
namespace {

constexpr int longestBridge = 4;

// An ANSI cursor address to the first column needs no column: "\E[2;1H" is "\E[2H", and
// "\E[1;1H" is "\E[H", the parameters' defaults.
std::string withoutDefaultColumn(std::string address) {
    constexpr std::string_view firstColumn = ";1H";
    const std::string_view text = address;
    if (text.size() <= 2 + firstColumn.size() || !text.starts_with("\x1B[") ||
        !text.ends_with(firstColumn)) {
        return address;
    }
    const std::string_view row = text.substr(2, text.size() - 2 - firstColumn.size());
    if (row.find_first_not_of("0123456789") != std::string_view::npos) {
        return address;
    }
    return row == "1" ? "\x1B[H" : "\x1B[" + std::string(row) + "H";
}

}  // namespace

// The shortest of the cursor address and the relative moves. A line feed never scrolls
// here: not at the scrolling region's bottom, and otherwise the cursor is never on the
// terminal's last row but for a terminal of exactly 25 rows, where it is never below row 24.
void Painter::moveTo(int row, int column, std::string& out) {
    if (cursor_ && cursor_->row == row && cursor_->column == column && !pendingWrap_) {
        return;
    }
    const std::string_view absolute = address(row, column);
    const std::string relative = cursor_ ? relativeMove(row, column) : std::string();
    out += !relative.empty() && relative.size() <= absolute.size() ? relative : absolute;
    pendingWrap_ = false;
    cursor_ = CursorPosition{row, column};
}

// Cursor up stops at the region's top, and a line feed scrolls at its bottom. While the
// cursor waits at the last column to wrap, only a CR first is sure to take it anywhere.
std::string Painter::relativeMove(int row, int column) {
    const int from = cursor_->row;
    std::string vertical;
    if (row == from + 1 && !(region_ && from == region_->bottom)) {
        vertical = "\n";
    } else if (row == from - 1 && !caps_.cursorUp.empty() && !(region_ && from == region_->top)) {
        vertical = caps_.cursorUp;
    } else if (row != from) {
        return {};
    }
    std::string best;
    if (column == 0 || !right(column).empty()) {
        best = "\r" + vertical + (column > 0 ? right(column) : std::string());
    }
    const int by = column - cursor_->column;
    const std::string& sideways = by > 0 ? right(by) : left(-by);
    if (!pendingWrap_ && (by == 0 || !sideways.empty())) {
        std::string direct = vertical + (by == 0 ? std::string() : sideways);
        if (best.empty() || direct.size() < best.size()) {
            best = std::move(direct);
        }
    }
    return best;
}

// Kept in one pool, each address where it was first needed: a table of 2000 strings would
// be written through, page by page, before the first screen.
std::string_view Painter::address(int row, int column) {
    AddressSlot& slot = addresses_[cellIndex(row, column)];
    if (slot.length == 0) {
        const std::string formatted = withoutDefaultColumn(caps_.moveTo(row, column));
        constexpr std::size_t longest = 0xFF;
        constexpr std::size_t largestPool = 0xFFFFFF;
        if (formatted.empty() || formatted.size() > longest ||
            addressPool_.size() + formatted.size() > largestPool) {
            return addressOverflow_ = formatted;  // formatted again when next needed
        }
        slot.offset = static_cast<std::uint32_t>(addressPool_.size());
        slot.length = static_cast<std::uint32_t>(formatted.size());
        addressPool_ += formatted;
    }
    return std::string_view(addressPool_).substr(slot.offset, slot.length);
}

const std::string& Painter::right(int columns) {
    static const std::string none;
    if (!caps_.moveRight || columns <= 0 || columns >= screenColumns) {
        return none;
    }
    std::string& cached = rights_[static_cast<std::size_t>(columns)];
    if (cached.empty()) {
        cached = caps_.moveRight(columns);
    }
    return cached;
}

// A column or two left is shorter as that many single steps (backspaces) than as one move.
const std::string& Painter::left(int columns) {
    static const std::string none;
    if ((!caps_.moveLeft && caps_.cursorLeft.empty()) || columns <= 0 || columns >= screenColumns) {
        return none;
    }
    std::string& cached = lefts_[static_cast<std::size_t>(columns)];
    if (cached.empty()) {
        cached = caps_.moveLeft ? caps_.moveLeft(columns) : std::string();
        const auto steps = caps_.cursorLeft.size() * static_cast<std::size_t>(columns);
        if (!caps_.cursorLeft.empty() && (cached.empty() || steps < cached.size())) {
            cached.clear();
            for (int step = 0; step < columns; ++step) {
                cached += caps_.cursorLeft;
            }
        }
    }
    return cached;
}

bool Painter::bridgeTo(const CellScreen& cells, int row, int column, std::string& out) {
    if (!cursor_ || !attribute_ || pendingWrap_ || cursor_->row != row ||
        cursor_->column >= column || column - cursor_->column > longestBridge) {
        return false;
    }
    std::string bridge;
    for (int c = cursor_->column; c < column; ++c) {
        const Cell cell = cells.at(row, c);
        if (cell.attribute != *attribute_ || shown_[cellIndex(row, c)] != cell) {
            return false;
        }
        utf8::append(bridge, cp437::glyphOf(cell.character));
    }
    out += bridge;
    cursor_->column = column;
    return true;
}

}  // namespace selfdoc::platform::terminal
