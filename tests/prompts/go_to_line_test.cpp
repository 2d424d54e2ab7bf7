// Go to line: the number read from the field, the view moved or left.
#include "prompts/go_to_line.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

// Checks the line number prompt at two levels: the reading of a number straight from a field's
// four cells, then whole key sequences typed into a running viewer. The sequences open the prompt
// with n, and the tests then look at the view, the screen or the text kept for the next prompt.
// State carries over from one resume() to the next, but the keys start again as commands, so each
// list has to open the prompt anew.
TEST(GoToLine, ReadsTheNumberFromTheFourCells) {
    const struct {
        std::string cells;
        std::optional<int> number;
    } cases[] = {
        {std::string("12\0\0", 4), 12},
        {std::string(" 12\0", 4), 12},
        {"   5", 5},
        {std::string("1 2\0", 4), 1},
        {"0042", 42},
        {std::string("0\0\0\0", 4), 0},
        {std::string("1\0\0\0", 4), 1},
        {std::string("12A\0", 4), std::nullopt},
        {std::string("  \0\0", 4), std::nullopt},
        {"    ", std::nullopt},
        {std::string("\0"
                     "7\0\0",
                     4),
         std::nullopt},
    };
    // Leading blanks are skipped, and a blank or an empty cell after the digits ends the number,
    // so "1 2" is 1. Another character refuses it all, as does an empty first cell, even with a 7
    // behind it.
    for (const auto& c : cases) {
        state::PromptField field(4);
        // The cases give all four cells, zeros included; the explicit length keeps a string from
        // ending at its first zero.
        std::copy(c.cells.begin(), c.cells.end(), field.cells.begin());
        EXPECT_EQ(prompts::readLineNumber(field), c.number) << c.cells;
    }
}

// An empty text gives n and Enter alone, which confirms an empty field.
std::vector<platform::Key> goToLineTyping(std::string_view text) {
    std::vector<platform::Key> keys{keys::character('n')};
    for (const char c : text) {
        keys.push_back(keys::character(c));
    }
    keys.push_back(keys::enter());
    return keys;
}

TEST(GoToLine, MakesTheLineTheTopLineWithoutClampingOrRefusesIt) {
    const struct {
        const char* typed;
        std::int16_t topLine;
    } cases[] = {{"12", 11}, {"0", 0},    {"1", 0}, {"100", 99},
                 {"101", 5}, {"9999", 5}, {"x", 5}, {"", 5}};
    for (const auto& c : cases) {
        Scenario s(numberedLines(100));
        s.run();
        s.state().view = {5, 40};
        s.resume(goToLineTyping(c.typed));
        EXPECT_EQ(s.state().view.topLine, c.topLine) << c.typed;
        EXPECT_EQ(s.state().view.columnOffset, 40) << c.typed;
    }
}

TEST(GoToLine, TheLastLineAtTheTopLeavesTheRowsBelowBlank) {
    Scenario s(numberedLines(100));
    s.run(goToLineTyping("100"));
    EXPECT_EQ(s.row(1), padded("line 100"));
    EXPECT_EQ(s.row(2), padded(""));
    EXPECT_EQ(rowAndColFields(s.machine.screen()), "Row=0100,Col=001 ");
    s.expectScreen("go_to_the_last_line");
}

TEST(GoToLine, ThePromptKeepsARefusedNumberAndEscEmptiesIt) {
    Scenario s(numberedLines(100));
    s.run(goToLineTyping("12A"));
    s.resume({keys::character('n')});
    EXPECT_EQ(s.row(24), padded("Enter line number: 12A"));
    // 19 columns of prompt and the three stored characters make 22 in 70h, the empty fourth cell
    // is in 71h, and 57 columns remain of the 80.
    EXPECT_EQ(s.attributes(24), "70*22 71*1 70*57");
    EXPECT_EQ(s.cursor(), (platform::CursorPosition{24, 19}));
    s.expectScreen("go_to_line_prompt_keeps_the_number");
    s.resume({keys::character('n'), keys::esc(), keys::character('n')});
    EXPECT_EQ(s.row(24), padded("Enter line number:"));
    s.expectScreen("go_to_line_prompt_after_esc");
}

}  // namespace
}  // namespace selfdoc::testing
