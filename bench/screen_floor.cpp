// The floor encoder: every choice is tried and the shortest kept, row by row.
#include "screen_floor.h"

#include <algorithm>
#include <map>

namespace selfdoc::bench {
namespace {

constexpr int regionTop = 1;  // the text rows, 2 to 24 on the terminal
constexpr int regionBottom = 23;

std::string colourParameter(int colour, bool foreground) {
    if (colour < 0) {
        return foreground ? "39" : "49";
    }
    if (colour < 8) {
        return std::to_string((foreground ? 30 : 40) + colour);
    }
    if (colour < 16) {
        return std::to_string((foreground ? 90 : 100) + colour - 8);
    }
    return (foreground ? "38;5;" : "48;5;") + std::to_string(colour);
}

std::string number(int value) {
    return value == 1 ? std::string() : std::to_string(value);
}

std::string absolute(int row, int column) {
    if (column == 0) {
        return row == 0 ? "\x1B[H" : "\x1B[" + std::to_string(row + 1) + "H";
    }
    return "\x1B[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Left by a few columns, backspaces are shorter.
std::string sideways(int by) {
    if (by == 0) {
        return {};
    }
    std::string move = "\x1B[" + number(std::abs(by)) + (by > 0 ? "C" : "D");
    if (by < 0 && static_cast<std::size_t>(-by) < move.size()) {
        move.assign(static_cast<std::size_t>(-by), '\b');
    }
    return move;
}

bool blank(const Shown& cell) {
    return cell.glyph == " ";
}

}  // namespace

void ScreenFloor::setColours(Pen& pen, int foreground, int background) {
    const bool fore = foreground != pen.foreground;
    const bool back = background != pen.background;
    if (!fore && !back) {
        return;
    }
    if (foreground < 0 && background < 0) {
        pen.out += "\x1B[m";
    } else if (fore && back) {
        pen.out += "\x1B[" + colourParameter(foreground, true) + ";" +
                   colourParameter(background, false) + "m";
    } else {
        pen.out += "\x1B[" + colourParameter(fore ? foreground : background, fore) + "m";
    }
    pen.foreground = foreground;
    pen.background = background;
}

// A line feed never leaves the region's bottom row or the terminal's last, and cursor up
// never leaves the region's top, once the region is set: either would scroll or stop.
void ScreenFloor::moveTo(Pen& pen, int row, int column) {
    if (pen.cursor == std::pair(row, column)) {
        return;
    }
    std::string best = absolute(row, column);
    if (pen.cursor) {
        const auto [fromRow, fromColumn] = *pen.cursor;
        std::string vertical;
        bool reaches = true;
        const bool atBottom = pen.regionSet && fromRow == regionBottom;
        const bool atTop = pen.regionSet && fromRow == regionTop;
        if (row == fromRow + 1 && !atBottom && fromRow < floorRows - 1) {
            vertical = "\n";
        } else if (row == fromRow - 1 && !atTop) {
            vertical = "\x1B[A";
        } else if (row != fromRow) {
            reaches = false;
        }
        if (reaches) {
            const std::string direct = vertical + sideways(column - fromColumn);
            const std::string fromStart = "\r" + vertical + sideways(column);
            for (const std::string* candidate : {&direct, &fromStart}) {
                if (candidate->size() < best.size()) {
                    best = *candidate;
                }
            }
        }
    }
    pen.out += best;
    pen.cursor = std::pair(row, column);
}

void ScreenFloor::write(Pen& pen, int row, int column, const Shown& cell) {
    moveTo(pen, row, column);
    setColours(pen, cell.foreground, cell.background);
    pen.out += cell.glyph;
    pen.cursor =
        column + 1 < floorColumns ? std::optional(std::pair(row, column + 1)) : std::nullopt;
}

void ScreenFloor::erase(Pen& pen, Row& shown, int row, int column, const Shown& colours) {
    moveTo(pen, row, column);
    setColours(pen, colours.foreground, colours.background);
    pen.out += "\x1B[K";
    std::fill(shown.begin() + column, shown.end(),
              Shown{" ", colours.foreground, colours.background});
}

// The changed cells of columns from..to-1, each gap of unchanged cells either rewritten or
// moved over, whichever is shorter.
void ScreenFloor::writeSpans(Pen& pen, Row& shown, const Row& wanted, int row, int from, int to) {
    const auto at = [](const Row& cells, int column) -> const Shown& {
        return cells[static_cast<std::size_t>(column)];
    };
    int column = from;
    while (column < to) {
        if (at(shown, column) == at(wanted, column)) {
            ++column;
            continue;
        }
        write(pen, row, column, at(wanted, column));
        shown[static_cast<std::size_t>(column)] = at(wanted, column);
        ++column;
        int gapEnd = column;
        while (gapEnd < to && at(shown, gapEnd) == at(wanted, gapEnd)) {
            ++gapEnd;
        }
        if (gapEnd == to || gapEnd == column) {
            continue;
        }
        Pen bridged{pen.foreground, pen.background, pen.cursor, pen.regionSet, {}};
        for (int c = column; c <= gapEnd; ++c) {
            write(bridged, row, c, at(wanted, c));
        }
        Pen moved{pen.foreground, pen.background, pen.cursor, pen.regionSet, {}};
        write(moved, row, gapEnd, at(wanted, gapEnd));
        Pen& chosen = bridged.out.size() < moved.out.size() ? bridged : moved;
        pen.out += chosen.out;
        pen.foreground = chosen.foreground;
        pen.background = chosen.background;
        pen.cursor = chosen.cursor;
        shown[static_cast<std::size_t>(gapEnd)] = at(wanted, gapEnd);
        column = gapEnd + 1;
    }
}

// Three ways to a row: its changed cells alone; the same up to its blank rest, which is
// erased; or an erase from the first change in the colour of the row's last cell, then the
// cells that still differ.
void ScreenFloor::paintRow(Pen& pen, Row& shown, const Row& wanted, int row) {
    int first = 0;
    while (first < floorColumns &&
           shown[static_cast<std::size_t>(first)] == wanted[static_cast<std::size_t>(first)]) {
        ++first;
    }
    if (first == floorColumns) {
        return;
    }
    const Shown& last = wanted.back();
    int restStart = floorColumns;
    while (blank(last) && restStart > 0 &&
           wanted[static_cast<std::size_t>(restStart - 1)] == last) {
        --restStart;
    }
    struct Way {
        Pen pen;
        Row shown;
    };
    const Pen start{pen.foreground, pen.background, pen.cursor, pen.regionSet, {}};
    std::vector<Way> ways{{start, shown}};
    writeSpans(ways.back().pen, ways.back().shown, wanted, row, first, floorColumns);
    if (restStart < floorColumns) {
        const int erased = std::max(first, restStart);
        ways.push_back({start, shown});
        writeSpans(ways.back().pen, ways.back().shown, wanted, row, first, erased);
        erase(ways.back().pen, ways.back().shown, row, erased, last);
        ways.push_back({start, shown});
        erase(ways.back().pen, ways.back().shown, row, first, last);
        writeSpans(ways.back().pen, ways.back().shown, wanted, row, first, floorColumns);
    }
    Way& best = *std::min_element(ways.begin(), ways.end(), [](const Way& a, const Way& b) {
        return a.pen.out.size() < b.pen.out.size();
    });
    pen.out += best.pen.out;
    pen.foreground = best.pen.foreground;
    pen.background = best.pen.background;
    pen.cursor = best.pen.cursor;
    shown = std::move(best.shown);
}

// The rows in order, or first those whose first change is in the colours in force, which
// spares a colour change where a change touches rows of two colours.
void ScreenFloor::paintRows(State& state, const Screen& next, bool inForceFirst,
                            bool outsideTextOnly) {
    std::vector<bool> painted(floorRows, false);
    const auto paint = [&](int row) {
        paintRow(state.pen, state.shown.cells[static_cast<std::size_t>(row)],
                 next.cells[static_cast<std::size_t>(row)], row);
        painted[static_cast<std::size_t>(row)] = true;
    };
    const auto inForce = [&](int row) {
        const auto& shown = state.shown.cells[static_cast<std::size_t>(row)];
        const auto& wanted = next.cells[static_cast<std::size_t>(row)];
        for (int column = 0; column < floorColumns; ++column) {
            const Shown& cell = wanted[static_cast<std::size_t>(column)];
            if (!(shown[static_cast<std::size_t>(column)] == cell)) {
                return cell.foreground == state.pen.foreground &&
                       cell.background == state.pen.background;
            }
        }
        return false;
    };
    for (int row = 0; row < floorRows && inForceFirst; ++row) {
        const bool outside = row < regionTop || row > regionBottom;
        if ((outside || !outsideTextOnly) && inForce(row)) {
            paint(row);
        }
    }
    if (outsideTextOnly) {
        return;
    }
    for (int row = 0; row < floorRows; ++row) {
        if (!painted[static_cast<std::size_t>(row)]) {
            paint(row);
        }
    }
    moveTo(state.pen, next.cursorRow, next.cursorColumn);
}

// Lines > 0 moves the text rows up (a line feed at the region's bottom), < 0 down (a reverse
// index at its top); the opened rows take the colour in force.
void ScreenFloor::scroll(State& state, int lines) {
    if (!state.pen.regionSet) {
        state.pen.out += "\x1B[2;24r";
        state.pen.regionSet = true;
        state.pen.cursor = std::pair(0, 0);
    }
    const int edge = lines > 0 ? regionBottom : regionTop;
    const auto& cursor = state.pen.cursor;
    const int column = cursor && cursor->first == edge ? cursor->second : 0;
    moveTo(state.pen, edge, column);
    auto& cells = state.shown.cells;
    const Shown opened{" ", state.pen.foreground, state.pen.background};
    for (int i = 0; i < std::abs(lines); ++i) {
        state.pen.out += lines > 0 ? "\n" : "\x1BM";
        if (lines > 0) {
            std::rotate(cells.begin() + regionTop, cells.begin() + regionTop + 1,
                        cells.begin() + regionBottom + 1);
            cells[regionBottom].assign(floorColumns, opened);
        } else {
            std::rotate(cells.begin() + regionTop, cells.begin() + regionBottom,
                        cells.begin() + regionBottom + 1);
            cells[regionTop].assign(floorColumns, opened);
        }
    }
}

std::string ScreenFloor::change(const Screen& next, std::optional<int> textMoved) {
    std::vector<State> ways;
    if (!started_) {
        // Every blank colour of the next screen is tried as the clear's colour.
        std::map<std::pair<int, int>, int> blanks;
        for (const auto& row : next.cells) {
            for (const Shown& cell : row) {
                blanks[{cell.foreground, cell.background}] += blank(cell) ? 1 : 0;
            }
        }
        for (const auto& [colours, count] : blanks) {
            for (const bool inForceFirst : {false, true}) {
                State cleared;
                setColours(cleared.pen, colours.first, colours.second);
                cleared.pen.out += "\x1B[H\x1B[2J";
                cleared.pen.cursor = std::pair(0, 0);
                for (auto& row : cleared.shown.cells) {
                    row.assign(floorColumns, Shown{" ", colours.first, colours.second});
                }
                paintRows(cleared, next, inForceFirst);
                ways.push_back(std::move(cleared));
            }
        }
        started_ = true;
    }
    for (const bool inForceFirst : {false, true}) {
        if (ways.size() > 2) {
            break;  // the first screen
        }
        ways.push_back(state_);
        paintRows(ways.back(), next, inForceFirst);
        if (!textMoved || *textMoved == 0 || std::abs(*textMoved) > regionBottom - regionTop) {
            continue;
        }
        // The text rows move as the text did; the rows outside them may be painted first, and
        // the opened rows may take the colour of the row that opens.
        const Shown& opening = next.cells[*textMoved > 0 ? regionBottom : regionTop].back();
        for (const bool outsideFirst : {false, true}) {
            for (const bool inOpeningColour : {false, true}) {
                State scrolled = state_;
                if (outsideFirst) {
                    paintRows(scrolled, next, true, true);
                }
                if (inOpeningColour) {
                    setColours(scrolled.pen, opening.foreground, opening.background);
                }
                scroll(scrolled, *textMoved);
                paintRows(scrolled, next, inForceFirst);
                ways.push_back(std::move(scrolled));
            }
        }
    }
    state_ =
        std::move(*std::min_element(ways.begin(), ways.end(), [](const auto& a, const auto& b) {
            return a.pen.out.size() < b.pen.out.size();
        }));
    std::string out = std::move(state_.pen.out);
    state_.pen.out.clear();
    state_.shown.cursorRow = next.cursorRow;
    state_.shown.cursorColumn = next.cursorColumn;
    return out;
}

}  // namespace selfdoc::bench
