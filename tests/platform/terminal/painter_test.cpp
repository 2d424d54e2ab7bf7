// The painter: only changed cells, the shortest moves, scrolls by the terminal.
#include "platform/terminal/painter.h"

#include <gtest/gtest.h>

#include "platform/terminal/colour_map.h"

namespace selfdoc::platform::terminal {
namespace {

// An ANSI terminal with 256 colours and back colour erase, in readable strings.
Capabilities ansi() {
    Capabilities caps;
    caps.colours = ColourDepth::TwoHundredFiftySix;
    caps.backColourErase = true;
    caps.clearScreen = "<clear>";
    caps.resetAttributes = "<0>";
    caps.clearToEndOfLine = "<el>";
    caps.scrollForward = "<ind>";
    caps.scrollReverse = "<ri>";
    caps.moveTo = [](int r, int c) {
        return "<" + std::to_string(r) + "," + std::to_string(c) + ">";
    };
    caps.moveRight = [](int n) { return ">" + std::to_string(n); };
    caps.foreground = [](int c) { return "<f" + std::to_string(c) + ">"; };
    caps.background = [](int c) { return "<b" + std::to_string(c) + ">"; };
    caps.scrollRegion = [](int t, int b) {
        return "<r" + std::to_string(t) + "-" + std::to_string(b) + ">";
    };
    return caps;
}

// A painter that has painted a blank screen once, so that later paints show only changes.
struct PaintedOnce {
    explicit PaintedOnce(Capabilities capabilities) : caps(std::move(capabilities)) {
        painter.invalidate(out);
        painter.paint(cells, {0, 0}, out);
        out.clear();
    }
    Capabilities caps;
    Painter painter{caps, 25};
    CellScreen cells;
    std::string out;
};

TEST(ColourMap, ThePcPaletteOnTerminals) {
    EXPECT_EQ(nearest256(0), 16);
    EXPECT_EQ(nearest256(15), 231);
    EXPECT_EQ(nearest256(6), 130);  // brown, not yellow
    EXPECT_EQ(nearest256(14), 227);
    const int ansiOrder[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(ansiOf(pc), ansiOrder[pc]) << pc;
    }
}

// Without colours: dark on light is reverse video, a bright foreground bold.
TEST(ColourMap, MonochromeRenditions) {
    const struct {
        std::uint8_t attribute;
        Rendition rendition;
    } cases[] = {
        {0x70, {.reverse = true, .bold = false}},   // header and status rows
        {0x71, {.reverse = true, .bold = false}},   // prompt fields
        {0x1F, {.reverse = false, .bold = true}},   // the text at start
        {0x17, {.reverse = false, .bold = false}},  // the status row at exit
        {0x07, {.reverse = false, .bold = false}}, {0x0F, {.reverse = false, .bold = true}},
        {0x4E, {.reverse = false, .bold = true}},  // yellow on red
        {0x30, {.reverse = true, .bold = false}},  // black on cyan
        {0x74, {.reverse = true, .bold = false}},  // red on grey
        {0x78, {.reverse = true, .bold = true}},   // dark grey on grey
        {0x7F, {.reverse = false, .bold = true}},  // white on grey
        {0xF0, {.reverse = true, .bold = false}},  // blinking black on grey
        {0x00, {.reverse = false, .bold = false}}, {0x77, {.reverse = false, .bold = false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(monochromeRendition(c.attribute), c.rendition) << int{c.attribute};
    }
}

// A terminal without colours, as vt100 is: the attributes become renditions, and leaving
// reverse video takes a reset.
TEST(Painter, WithoutColoursTheRowsAreReverseAndBrightIsBold) {
    Capabilities caps = ansi();
    caps.colours = ColourDepth::None;
    caps.foreground = {};
    caps.background = {};
    caps.bold = "<bold>";
    caps.reverse = "<rev>";
    PaintedOnce t(caps);
    auto& [caps_, painter, cells, out] = t;
    const struct {
        int column;
        char character;
        std::uint8_t attribute;
    } writes[] = {{0, 'h', 0x70}, {1, 'p', 0x71}, {2, 't', 0x1F}, {3, 'x', 0x17}, {4, 'r', 0x78}};
    for (const auto& w : writes) {
        cells.setCursor({0, w.column});
        cells.writeCharacter(static_cast<std::uint8_t>(w.character), w.attribute, 1);
    }
    out.clear();
    painter.paint(cells, {0, 5}, out);
    EXPECT_EQ(out, "<rev>hp<0><bold>t<0>x<bold><rev>r");
    EXPECT_EQ(painter.sequenceFor(0x70), "<0><rev>");
}

// An erase fills with the background, not in reverse video: a reversed blank row is written.
TEST(Painter, WithoutColoursAReversedBlankRowIsWrittenOut) {
    Capabilities caps = ansi();
    caps.colours = ColourDepth::None;
    caps.foreground = {};
    caps.background = {};
    caps.reverse = "<rev>";
    PaintedOnce t(caps);
    auto& [caps_, painter, cells, out] = t;
    cells.setCursor({24, 0});
    cells.writeCharacter(' ', 0x70, 80);
    out.clear();
    painter.paint(cells, {0, 0}, out);
    EXPECT_EQ(out.find("<el>"), std::string::npos);
    EXPECT_NE(out.find("<rev>" + std::string(80, ' ')), std::string::npos);
}

TEST(Painter, PaintsOnlyTheCellsThatChanged) {
    PaintedOnce t(ansi());
    auto& [caps_, painter, cells, out] = t;
    cells.setCursor({3, 10});
    cells.writeCharacter('x', 0x1F, 2);
    painter.paint(cells, {3, 10}, out);
    EXPECT_EQ(out, "<3,10><f231><b19>xx\r>10");  // back to the cursor: shorter than its address
    out.clear();
    painter.paint(cells, {3, 10}, out);
    EXPECT_EQ(out, "");
}

// Only what differs is sent; switching blink off takes a reset. A short run of unchanged
// cells is written again rather than moving the cursor past it.
TEST(Painter, AttributeChangesAndCursorMovesAreShort) {
    Capabilities caps = ansi();
    caps.blink = "<blink>";
    PaintedOnce t(caps);
    auto& [caps_, painter, cells, out] = t;
    const struct {
        int column;
        char character;
        std::uint8_t attribute;
    } writes[] = {{0, 'a', 0x1F}, {1, 'b', 0x1E}, {2, 'c', 0x9E}, {3, 'd', 0x1E}, {6, 'e', 0x1E}};
    for (const auto& w : writes) {
        cells.setCursor({5, w.column});
        cells.writeCharacter(static_cast<std::uint8_t>(w.character), w.attribute, 1);
    }
    cells.setCursor({5, 4});
    cells.writeCharacter(' ', 0x1E, 2);
    out.clear();
    painter.paint(cells, {6, 0}, out);
    EXPECT_EQ(out, "<5,0><f231><b19>a<f227>b<blink>c<0><f227><b19>d  e\r\n");
}

TEST(Painter, ABlankRestOfARowIsOneErase) {
    PaintedOnce t(ansi());
    auto& [caps_, painter, cells, out] = t;
    cells.scrollDown({1, 0, 23, 79}, 0, 0x4E);
    out.clear();
    painter.paint(cells, {0, 0}, out);
    EXPECT_EQ(out.find("\n<f227><b124><el>"), 0u);
    EXPECT_EQ(out.find(' '), std::string::npos);
}

// With eight colours the bright half of the foreground is bold, and leaving it takes a reset.
TEST(Painter, EightColoursShowBrightAsBold) {
    Capabilities caps = ansi();
    caps.colours = ColourDepth::Eight;
    caps.bold = "<bold>";
    PaintedOnce t(caps);
    auto& [caps_, painter, cells, out] = t;
    cells.setCursor({2, 0});
    cells.writeCharacter('a', 0x1E, 1);  // yellow (bright brown) on blue
    cells.setCursor({2, 1});
    cells.writeCharacter('b', 0x16, 1);  // brown on blue
    out.clear();
    painter.paint(cells, {2, 2}, out);
    EXPECT_EQ(out, "<2,0><bold><f3><b4>a<0><f3><b4>b");
}

// A scroll of the text area moves the terminal's own rows; only the opened row is painted.
TEST(Painter, AWindowScrollUsesTheScrollingRegion) {
    const Capabilities caps = ansi();
    Painter painter(caps, 25);
    CellScreen cells;
    for (int row = 1; row <= 23; ++row) {
        cells.setCursor({row, 0});
        cells.writeCharacter(static_cast<std::uint8_t>('A' + row), 0x1F, 5);
    }
    std::string out;
    painter.invalidate(out);
    painter.paint(cells, {0, 0}, out);
    out.clear();
    cells.scrollUp({1, 0, 23, 79}, 1, 0x1F);
    painter.scroll({1, 0, 23, 79}, 1, true, out);
    EXPECT_EQ(out, "");  // sent with the next paint
    painter.paint(cells, {0, 0}, out);
    // Erasing takes the background, so the row opened in the colour in force is blank in it.
    EXPECT_EQ(out, "<r1-23><23,0><ind><0,0>");
}

// The region stays set between scrolls. A Down from the status row is cursor up, a line feed
// at the region's bottom and a CR; the status row below is reached by its address, never by
// a line feed, which would scroll the region. Up is a reverse index at the region's top.
// A status change in the colour in force is painted before the scroll, from the cursor's
// place beside it. Leaving gives the whole height back and puts the cursor where it was.
TEST(Painter, OneLineScrollsInTheRegionThatStays) {
    Capabilities caps = ansi();
    caps.cursorUp = "<up>";
    PaintedOnce t(caps);
    auto& [caps_, painter, cells, out] = t;
    const Window text{1, 0, 23, 79};
    painter.scroll(text, 1, true, out);
    painter.paint(cells, {24, 79}, out);
    out.clear();
    const auto writeAt = [&t](int row, int column, char c, std::uint8_t attribute) {
        t.cells.setCursor({row, column});
        t.cells.writeCharacter(static_cast<std::uint8_t>(c), attribute, 1);
    };
    cells.scrollUp(text, 1, 0x07);
    painter.scroll(text, 1, true, out);
    writeAt(23, 0, 'x', 0x07);
    writeAt(24, 0, 'y', 0x07);
    painter.paint(cells, {24, 79}, out);
    EXPECT_EQ(out, "\ry<up><ind>\rx<24,79>");
    out.clear();
    cells.scrollUp(text, 1, 0x07);
    painter.scroll(text, 1, true, out);
    cells.setCursor({23, 0});
    cells.writeCharacter('x', 0x1F, 80);
    writeAt(24, 0, 'z', 0x70);
    painter.paint(cells, {24, 79}, out);
    EXPECT_EQ(out, "<up><ind>\r<f231><b19>" + std::string(80, 'x') + "<24,0><f16><b248>z>78");
    out.clear();
    cells.scrollDown(text, 1, 0x07);
    painter.scroll(text, 1, false, out);
    painter.paint(cells, {1, 0}, out);
    EXPECT_EQ(out, "<f248><b16><1,0><ri>");
    out.clear();
    painter.leaveRegion(out);
    EXPECT_EQ(out, "<r0-24><1,0>");
    out.clear();
    painter.leaveRegion(out);
    EXPECT_EQ(out, "");
}

// Without back colour erase, a row a scroll opens is erased in its own colour once painted.
TEST(Painter, WithoutBackColourEraseTheOpenedRowIsErased) {
    Capabilities caps = ansi();
    caps.backColourErase = false;
    caps.eraseCharacters = {};
    PaintedOnce t(caps);
    auto& [caps_, painter, cells, out] = t;
    cells.scrollUp({1, 0, 23, 79}, 1, 0x1F);
    painter.scroll({1, 0, 23, 79}, 1, true, out);
    cells.setCursor({23, 0});
    cells.writeCharacter('x', 0x1F, 1);
    painter.paint(cells, {23, 1}, out);
    EXPECT_EQ(out, "<r1-23><23,0><ind><f231><b19>x" + std::string(79, ' ') + "<23,1>");
}

// A colour change that takes both colours is one sequence.
TEST(Painter, BothColoursInOneSequence) {
    Capabilities caps = ansi();
    caps.resetAttributes = "\x1B[m";
    caps.foreground = [](int c) { return "\x1B[38;5;" + std::to_string(c) + "m"; };
    caps.background = [](int c) { return "\x1B[48;5;" + std::to_string(c) + "m"; };
    PaintedOnce t(caps);
    auto& [caps_, painter, cells, out] = t;
    cells.setCursor({2, 0});
    cells.writeCharacter('a', 0x1F, 1);
    cells.setCursor({2, 1});
    cells.writeCharacter('b', 0x70, 1);
    cells.setCursor({2, 2});
    cells.writeCharacter('c', 0x71, 1);
    painter.paint(cells, {2, 3}, out);
    EXPECT_EQ(out, "<2,0>\x1B[38;5;231;48;5;19ma\x1B[38;5;16;48;5;248mb\x1B[38;5;19mc");
    EXPECT_EQ(painter.sequenceFor(0x1F), "\x1B[0;38;5;231;48;5;19m");
}

// Along the row, a move to the right is shorter than a cursor address.
TEST(Painter, MovesAlongTheRowGoRight) {
    PaintedOnce t(ansi());
    auto& [caps_, painter, cells, out] = t;
    cells.setCursor({7, 10});
    cells.writeCharacter('a', 0x07, 1);
    cells.setCursor({7, 30});
    cells.writeCharacter('b', 0x07, 1);
    painter.paint(cells, {7, 31}, out);
    EXPECT_EQ(out, "<7,10>a>19b");
}

// A long blank run inside a row is erased in one, and the cursor then moves on past it.
TEST(Painter, ALongBlankRunIsErasedInOne) {
    Capabilities caps = ansi();
    caps.eraseCharacters = [](int n) { return "<ech" + std::to_string(n) + ">"; };
    PaintedOnce t(caps);
    auto& [caps_, painter, cells, out] = t;
    cells.setCursor({0, 0});
    cells.writeCharacter(' ', 0x70, 80);
    cells.setCursor({0, 36});
    cells.writeCharacter('T', 0x70, 1);
    painter.paint(cells, {1, 0}, out);
    EXPECT_EQ(out, "<f16><b248><ech36>>36T<el>\r\n");  // the cursor was at 0,0
}

// A row's blank rest is erased only where the erase is shorter than the blanks up to the
// row's last change: a short line after a longer one takes one or two blanks.
TEST(Painter, BlanksWhereTheyAreShorterThanAnErase) {
    Capabilities caps = ansi();
    caps.clearToEndOfLine = "\x1B[K";
    const struct {
        const char* before;
        const char* after;
        const char* sent;
    } rows[] = {
        {"abc", "ab", "<5,2> \r\n"},       {"abc", "a", "<5,1>  \r\n"},
        {"abcd", "a", "<5,1>\x1B[K\r\n"},  {"ab c", "a", "<5,1>\x1B[K\r\n"},
        {"a  b", "a", "<5,3> \r\n"},       {"a", "abc", "<5,1>bc\r\n"},
        {"abcdefgh", "", "<5,0>\x1B[K\n"},
    };
    for (const auto& row : rows) {
        PaintedOnce t(caps);
        auto& [caps_, painter, cells, out] = t;
        const auto show = [&t](std::string_view text) {
            t.cells.setCursor({5, 0});
            t.cells.writeCharacter(' ', 0x1F, 80);
            for (std::size_t column = 0; column < text.size(); ++column) {
                t.cells.setCursor({5, static_cast<int>(column)});
                t.cells.writeCharacter(static_cast<std::uint8_t>(text[column]), 0x1F, 1);
            }
        };
        show(row.before);
        painter.paint(cells, {6, 0}, out);
        out.clear();
        show(row.after);
        painter.paint(cells, {6, 0}, out);
        EXPECT_EQ(out, row.sent) << row.before << " to " << row.after;
    }
}

// The first screen after a clear is mostly blank in the text colour: the clear is made in
// that colour, which spares every row's erase, and takes the place of the first clear where
// that has not gone out yet.
TEST(Painter, TheClearedScreenIsClearedInTheTextColour) {
    const Capabilities caps = ansi();
    Painter painter(caps, 25);
    CellScreen cells;
    for (int row = 1; row <= 23; ++row) {
        cells.setCursor({row, 0});
        cells.writeCharacter(' ', 0x1F, 80);
        cells.writeCharacter('a', 0x1F, 1);
    }
    std::string out;
    painter.invalidate(out);
    painter.paint(cells, {0, 0}, out);
    EXPECT_EQ(out.rfind("<0><f231><b19><clear>\na\r\na\r\n", 0), 0u) << out;
    const auto erases = [&out] {
        int count = 0;
        for (auto at = out.find("<el>"); at != std::string::npos; at = out.find("<el>", at + 1)) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(erases(), 2);  // rows 0 and 24 only, blank in 07h
    out.clear();
    painter.invalidate(out);
    EXPECT_EQ(out, "<0><clear>");
    out.clear();  // written out before the paint
    painter.paint(cells, {0, 0}, out);
    EXPECT_EQ(out.rfind("<0><f231><b19><clear>\na\r\n", 0), 0u) << out;
    out.clear();
    painter.invalidate(out);
    cells = CellScreen();
    painter.paint(cells, {0, 0}, out);  // blank in the colour the cells start in
    EXPECT_EQ(out, "<0><f248><b16><clear>");
}

// A column or two to the left are backspaces, shorter than a move by a count.
TEST(Painter, ShortMovesLeftAreSingleSteps) {
    Capabilities caps = ansi();
    caps.cursorLeft = "\b";
    caps.moveLeft = [](int n) { return "\x1B[" + std::to_string(n) + "D"; };
    caps.moveRight = [](int n) { return "\x1B[" + std::to_string(n) + "C"; };
    const struct {
        int columns;
        const char* move;
    } moves[] = {{1, "\n\b"}, {2, "\n\b\b"}, {3, "\n\b\b\b"}, {4, "\n\x1B[4D"}};
    for (const auto& move : moves) {
        PaintedOnce t(caps);
        auto& [caps_, painter, cells, out] = t;
        cells.setCursor({7, 50});
        cells.writeCharacter('a', 0x07, 1);
        cells.setCursor({8, 51 - move.columns});
        cells.writeCharacter('b', 0x07, 1);
        painter.paint(cells, {8, 52 - move.columns}, out);
        EXPECT_EQ(out, "<7,50>a" + std::string(move.move) + "b") << move.columns;
    }
}

// An ANSI address to the first column leaves the column out.
TEST(Painter, AnAddressToTheFirstColumnIsShort) {
    Capabilities caps = ansi();
    caps.moveTo = [](int r, int c) {
        return "\x1B[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
    };
    const struct {
        int row;
        int column;
        const char* sent;
    } moves[] = {{10, 0, "\x1B[11Hx\x1B[H"}, {10, 4, "\x1B[11;5Hx\x1B[H"}};
    for (const auto& move : moves) {
        PaintedOnce t(caps);
        auto& [caps_, painter, cells, out] = t;
        cells.setCursor({move.row, move.column});
        cells.writeCharacter('x', 0x07, 1);
        painter.paint(cells, {0, 0}, out);
        EXPECT_EQ(out, move.sent) << move.column;
    }
}

// An address too long for the painter's pool is formatted again each time it is needed.
TEST(Painter, AnAddressTooLongToKeepStillMovesTheCursor) {
    Capabilities caps = ansi();
    caps.moveTo = [](int r, int c) {
        return std::string(300, '.') + "<" + std::to_string(r) + "," + std::to_string(c) + ">";
    };
    PaintedOnce t(caps);
    auto& [caps_, painter, cells, out] = t;
    for (const int row : {9, 12, 9}) {
        cells.setCursor({row, 9});
        cells.writeCharacter(static_cast<std::uint8_t>('a' + row), 0x07, 1);
        out.clear();
        painter.paint(cells, {row, 10}, out);
        EXPECT_EQ(out, std::string(300, '.') + "<" + std::to_string(row) + ",9>" +
                           static_cast<char>('a' + row))
            << row;
        cells.setCursor({row, 9});
        cells.writeCharacter(' ', 0x07, 1);
        painter.paint(cells, {row, 10}, out);
    }
}

// Where the terminal has no scrolling region but can delete and insert lines, that moves
// the window's rows and leaves the cursor on the opened row.
TEST(Painter, WithoutARegionAWindowScrollDeletesAndInsertsLines) {
    Capabilities caps = ansi();
    caps.deleteLine = "<dl>";
    caps.insertLine = "<il>";
    caps.scrollRegion = {};
    PaintedOnce t(caps);
    auto& [caps_, painter, cells, out] = t;
    painter.scroll({1, 0, 23, 79}, 1, true, out);
    painter.scroll({1, 0, 23, 79}, 1, false, out);
    EXPECT_EQ(out, "\n<dl><23,0><il>");  // from the cursor at 0,0; the second waits
    out.clear();
    painter.leaveRegion(out);
    EXPECT_EQ(out, "<dl><1,0><il>");  // the cursor was left on row 23
}

}  // namespace
}  // namespace selfdoc::platform::terminal
