// The floor of a screen change: the fewest bytes, as far as this encoder finds them, that turn
// what an xterm shows into the next screen. It is what a program would send that knew both
// screens and nothing else mattered: every cursor move in its shortest form (absolute,
// CR, LF, cursor up, right, left or backspaces), colours in their shortest SGR, unchanged cells
// rewritten where that is shorter than moving over them, erases to the end of a row in the colour
// of its blank rest, rows in the colours in force first, a clear of the whole screen in the colour
// that spares most, and a scroll of the text rows (2 to 24, the region set once) by as many lines
// as the text moved.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace selfdoc::bench {

constexpr int floorRows = 25;
constexpr int floorColumns = 80;

struct Shown {
    std::string glyph = " ";
    int foreground = -1;  // a 256-colour index, or -1 for the default colour
    int background = -1;
    friend bool operator==(const Shown&, const Shown&) = default;
};

struct Screen {
    std::vector<std::vector<Shown>> cells =
        std::vector<std::vector<Shown>>(floorRows, std::vector<Shown>(floorColumns));
    int cursorRow = 0;
    int cursorColumn = 0;
    friend bool operator==(const Screen&, const Screen&) = default;
};

// Follows one terminal through a run of screens; each change is encoded from what the floor
// itself has made the terminal show.
class ScreenFloor {
  public:
    // The bytes from the shown screen to the next; the first change starts from a terminal
    // whose contents are unknown, so it clears it. Where the text moved by some lines (up
    // for more than none), the text rows may be scrolled by as many.
    std::string change(const Screen& next, std::optional<int> textMoved = std::nullopt);

  private:
    using Row = std::vector<Shown>;
    // The terminal's colours and cursor, and the bytes sent.
    struct Pen {
        int foreground = -1;
        int background = -1;
        std::optional<std::pair<int, int>> cursor;  // unknown after the last column is written
        bool regionSet = false;                     // the text rows scroll on their own
        std::string out;
    };
    struct State {
        Screen shown;
        Pen pen;
    };
    static void paintRows(State& state, const Screen& next, bool inForceFirst,
                          bool outsideTextOnly = false);
    static void paintRow(Pen& pen, Row& shown, const Row& wanted, int row);
    static void writeSpans(Pen& pen, Row& shown, const Row& wanted, int row, int from, int to);
    static void moveTo(Pen& pen, int row, int column);
    static void setColours(Pen& pen, int foreground, int background);
    static void write(Pen& pen, int row, int column, const Shown& cell);
    static void erase(Pen& pen, Row& shown, int row, int column, const Shown& colours);
    static void scroll(State& state, int lines);

    State state_;
    bool started_ = false;
};

}  // namespace selfdoc::bench
