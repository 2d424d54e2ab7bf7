// The cell array as the video BIOS: scrolls, teletype, clipping.
#include "platform/cell_screen.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::platform {
namespace {

using testing::padded;
using testing::rowAttributes;
using testing::rowText;

// Fills a row with one character, which gives the tests rows they can tell apart after a scroll.
// They draw on a CellScreen and read it back through rowText, rowAttributes and cursor. The cursor
// is left at column 0 of the row, because writeCharacter does not move it, so a test that needs
// another place sets it afterwards.
void writeRow(CellScreen& screen, int row, char character, std::uint8_t attribute) {
    screen.setCursor({row, 0});
    screen.writeCharacter(static_cast<std::uint8_t>(character), attribute, 80);
}

TEST(CellScreen, WriteCharacterRepeatsWithoutMovingTheCursor) {
    CellScreen screen;
    screen.setCursor({3, 10});
    screen.writeCharacter('x', 0x1F, 3);
    EXPECT_EQ(rowText(screen, 3), padded("          xxx"));
    // Runs of equal attributes, each in hex with its length: 10 + 3 + 67 = 80. A new screen starts
    // as 07.
    EXPECT_EQ(rowAttributes(screen, 3), "07*10 1F*3 07*67");
    EXPECT_EQ(screen.cursor(), (CursorPosition{3, 10}));
}

TEST(CellScreen, ScrollingMovesOnlyTheWindowAndBlanksTheOpenedRow) {
    CellScreen screen;
    for (int row = 0; row < 25; ++row) {
        // Row 0 gets 'A' and row 24 gets 'Y', so the first letter of a row tells where it came
        // from.
        writeRow(screen, row, static_cast<char>('A' + row), 0x07);
    }
    screen.scrollUp({1, 0, 23, 79}, 1, 0x4E);
    EXPECT_EQ(rowText(screen, 0)[0], 'A');
    EXPECT_EQ(rowText(screen, 1)[0], 'C');
    // The row that opens is blank and takes the attribute given to the scroll, not that of its
    // neighbours.
    EXPECT_EQ(rowText(screen, 23), padded(""));
    EXPECT_EQ(rowAttributes(screen, 23), "4E*80");
    EXPECT_EQ(rowText(screen, 24)[0], 'Y');

    screen.scrollDown({1, 0, 23, 79}, 1, 0x1F);
    EXPECT_EQ(rowText(screen, 1), padded(""));
    EXPECT_EQ(rowAttributes(screen, 1), "1F*80");
    // 'C' went from row 2 to row 1 and is now back; the 'B' pushed out by the first scroll does
    // not return.
    EXPECT_EQ(rowText(screen, 2)[0], 'C');
    EXPECT_EQ(rowText(screen, 0)[0], 'A');
}

TEST(CellScreen, ZeroLinesBlanksTheWholeWindow) {
    CellScreen screen;
    writeRow(screen, 24, 'z', 0x70);
    // A count of zero does not mean "do nothing": as in the video BIOS, it clears the window.
    screen.scrollDown({24, 0, 24, 79}, 0, 0x17);
    EXPECT_EQ(rowText(screen, 24), padded(""));
    EXPECT_EQ(rowAttributes(screen, 24), "17*80");
}

TEST(CellScreen, TeletypeKeepsAttributesAndObeysControlCodes) {
    CellScreen screen;
    writeRow(screen, 24, ' ', 0x70);
    // Starts at column 5 so that the CR has something to do: "ab" must land in columns 0 and 1.
    screen.setCursor({24, 5});
    for (const char c : std::string_view("\rab")) {
        EXPECT_FALSE(screen.teletype(static_cast<std::uint8_t>(c)));
    }
    EXPECT_EQ(rowText(screen, 24), padded("ab"));
    EXPECT_EQ(rowAttributes(screen, 24), "70*80");
    EXPECT_EQ(screen.cursor(), (CursorPosition{24, 2}));
    // True is returned for the bell alone here; it writes no character.
    EXPECT_TRUE(screen.teletype(0x07));
    EXPECT_EQ(rowText(screen, 24), padded("ab"));
}

TEST(CellScreen, LineFeedOnTheLastRowScrollsTheScreen) {
    CellScreen screen;
    writeRow(screen, 0, 'A', 0x07);
    writeRow(screen, 24, 'Z', 0x07);
    screen.setCursor({24, 79});
    screen.teletype('!');  // the last cell: the cursor wraps and the screen moves up
    // The '!' went into the last cell of row 24 before the scroll carried that row up to 23.
    EXPECT_EQ(rowText(screen, 23), std::string(79, 'Z') + "!");
    EXPECT_EQ(rowText(screen, 24), padded(""));
    EXPECT_EQ(screen.cursor(), (CursorPosition{24, 0}));
}

TEST(CellScreen, StoreWordWritesTheCellAtItsOffset) {
    CellScreen screen;
    // The offset is in bytes, two to a cell: (2 * 80 + 3) * 2 = 326. The low byte 0x41 is the
    // character, the high byte 0x4E the attribute.
    screen.storeWord((2 * 80 + 3) * 2, 0x4E41);
    EXPECT_EQ(screen.at(2, 3), (Cell{'A', 0x4E}));
    // 25 * 80 * 2 = 4000 is the first offset behind the last cell.
    screen.storeWord(4000, 0x4E41);  // past page 0: not shown
}

}  // namespace
}  // namespace selfdoc::platform
