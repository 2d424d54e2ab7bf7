// Lines drawn with their tilde codes.
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

// Attributes are written as runs, the hexadecimal value and the number of cells: "1F*1 4E*2 1F*77"
// is one cell, two cells and the remaining 77 of a row of 80. That row also shows that hexadecimal
// digits may be small letters. A code whose second digit is wrong loses its tilde but shows the
// rest, as "~1G" does, while "~G1" shows whole.
TEST(DrawLine, ReadsEachCodeAsTheMarkupTableSays) {
    const struct {
        const char* line;
        const char* shown;
        const char* attributes;
    } cases[] = {
        {"a~~b", "a~b", "1F*80"},     {"~{x}", "{x}", "1F*80"},
        {"x~1Fab", "xab", "1F*80"},   {"x~4ehi", "xhi", "1F*1 4E*2 1F*77"},
        {"x~1G", "x1G", "1F*80"},     {"~G1", "~G1", "1F*80"},
        {"ab~", "ab~", "1F*80"},      {"~#5Title", "Title", "1F*80"},
        {"~#~4Ex", "4Ex", "1F*80"},  // any byte is a label character, "~" included
        {"ab~#", "ab", "1F*80"},     // the CR is the label character; the LF ends the line
        {"ab~/", "ab", "1F*80"},     // the CR is the command byte
        {"~/s~/x~/?z", "z", "1F*80"}, {"a\tb\xDB", "a○b█", "1F*80"},
        {"~~4E", "~4E", "1F*80"},  // an escaped tilde starts no leading colour code
        {"\x01\x18", "☺↑", "1F*80"},
    };
    for (const auto& c : cases) {
        Scenario s(std::string(c.line) + "\n");
        s.run();
        // Row 0 holds the header, so the first line of the document is drawn in row 1.
        EXPECT_EQ(s.row(1), padded(c.shown)) << c.line;
        EXPECT_EQ(s.attributes(1), c.attributes) << c.line;
    }
}

TEST(DrawLine, StopsAfterEightyColumnsWithoutReadingWhatFollows) {
    // The colour code stands right behind the 80th column. Had it been read, the second row would
    // start in 4E and the state would hold that colour.
    Scenario s(std::string(80, 'x') + "~4Eyy\nz\n");
    s.run();
    EXPECT_EQ(s.row(1), std::string(80, 'x'));
    EXPECT_EQ(s.attributes(2), "1F*80");  // the code after the 80th column never acted
    EXPECT_EQ(s.state().textAttribute, 0x1F);
}

TEST(DrawLine, CodesTakeNoColumn) {
    std::string line;
    for (int i = 0; i < 80; ++i) {
        // Each round adds ten bytes but shows one column, so a line of 800 bytes exactly fills the
        // row.
        line += "~#1~1F~/xa";
    }
    Scenario s(line + "\n");
    s.run();
    EXPECT_EQ(s.row(1), std::string(80, 'a'));
}

TEST(DrawLine, AColourLastsAcrossLinesAndIntoTheNextRedraw) {
    Scenario s("ab~4E\ncd\n");
    s.run();
    // The code comes after the last letter, so nothing in its own row changes. The next line's
    // letters take the colour, while the cells behind them keep that of the text area.
    EXPECT_EQ(s.attributes(1), "1F*80");
    EXPECT_EQ(s.attributes(2), "4E*2 1F*78");
    EXPECT_EQ(s.attributes(3), "1F*80");
    // Home redraws the whole text area in the colour left over from the first drawing, so the
    // empty cells change too.
    s.resume({keys::home()});
    for (int row = 1; row <= 23; ++row) {
        EXPECT_EQ(s.attributes(row), "4E*80") << row;
    }
}

TEST(DrawLine, ALeadingColourCodeColoursTheTextAreaAtStartAndAfterHome) {
    Scenario s("~4Eab\ncd~1F\n");
    s.run();
    EXPECT_EQ(s.row(1), padded("ab"));
    EXPECT_EQ(s.attributes(1), "4E*80");
    EXPECT_EQ(s.attributes(2), "4E*80");
    EXPECT_EQ(s.attributes(3), "4E*80");
    // The code at the end of the second line has set the text colour back to 1F. Home still gives
    // 4E, so the leading code is applied again and the left-over colour does not count.
    EXPECT_EQ(s.state().textAttribute, 0x1F);
    s.resume({keys::home()});
    for (int row = 1; row <= 23; ++row) {
        EXPECT_EQ(s.attributes(row), "4E*80") << row;
    }
}

// Skipped bytes are raw: codes among them do nothing, and a code cut by the offset leaves
// its tail to be read as text.
TEST(DrawLine, TheColumnOffsetSkipsRawBytes) {
    // In "x~1Fab" an offset of 2 skips the letter and the tilde, which leaves "1Fab" as text. In
    // "a~4Ebc" an offset of 4 skips the whole code, so "bc" keeps the old colour. A line no longer
    // than the offset shows nothing.
    const struct {
        const char* text;
        std::int16_t offset;
        const char* row1;
        const char* attributes1;
        const char* row2;
    } cases[] = {
        {"x~1Fab\n", 2, "1Fab", "1F*80", ""},
        {"xx~4Eyy\n", 3, "4Eyy", "1F*80", ""},
        {"a~4Ebc\nde\n", 4, "bc", "1F*80", ""},
        {"a~4E\nxy~4E\n", 6, "", "1F*80", ""},
        {"abcdefgh\nabcdefghij\n", 8, "", "1F*80", "ij"},
    };
    for (const auto& c : cases) {
        Scenario s(c.text);
        s.run();
        // The first drawing ran at offset 0 and acted on the codes, so the colour is put back;
        // otherwise the second drawing would start in 4E.
        s.state().textAttribute = 0x1F;
        s.showView({0, c.offset});
        EXPECT_EQ(s.row(1), padded(c.row1)) << c.text;
        EXPECT_EQ(s.attributes(1), c.attributes1) << c.text;
        EXPECT_EQ(s.row(2), padded(c.row2)) << c.text;
        EXPECT_EQ(s.attributes(2), "1F*80") << c.text;
    }
}

TEST(DrawLine, StatusFieldsKeepTheirLastDigits) {
    const struct {
        std::int16_t topLine;
        std::int16_t columnOffset;
        const char* fields;
    } cases[] = {
        {0, 0, "Row=0001,Col=001 "},
        {41, 999, "Row=0042,Col=000 "},
        {9999, 1020, "Row=0000,Col=021 "},
        {12344, 19, "Row=2345,Col=020 "},
    };
    for (const auto& c : cases) {
        Scenario s("x\n");
        s.run();
        s.showView({c.topLine, c.columnOffset});
        EXPECT_EQ(rowAndColFields(s.machine.screen()), c.fields) << c.topLine;
    }
}

}  // namespace
}  // namespace selfdoc::testing
