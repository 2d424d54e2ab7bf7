// The document as plain text, for output that is no terminal.
#include "markup/plain_text.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

// Runs marked-up text through documentOf and plainText and compares the whole string, so codes
// vanish, trailing blanks go and hidden text turns into blanks of its own width: the six of
// "hidden" and two spaces make eight.
TEST(PlainText, RemovesEveryCodeAndKeepsWhatTheScreenShows) {
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {
        {"a~~b ~{x}\n", "a~b {x}\n"},
        {"~4Ecolour~1F and ~1G ~G1 end~\n", "colour and 1G ~G1 end~\n"},
        {"~#1Title~#\n", "Title\n"},
        {"~/H{head}a~/F{foot}b~/Hxc\n", "abc\n"},
        {"run ~/X{rm -rf /} here ~/{find}~/W~/Q~/Z~/1~/U\n", "run  here\n"},
        {"seen ~/Ohidden~/N seen\n", "seen        seen\n"},
        {"~/Oall\nof this\n~/Nback  \n", "\n\nback\n"},
        {"trailing   \n\xDB\x18\n", "trailing\n█↑\n"},
        {"~/H{open\nnext\n", "\nnext\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(markup::plainText(documentOf(c.text)), c.plain) << c.text;
    }
}

// Two letters after the 200 x's and a code show that nothing is cut or wrapped at column 80.
TEST(PlainText, KeepsLinesLongerThanTheScreenWhole) {
    const std::string line(200, 'x');
    EXPECT_EQ(markup::plainText(documentOf(line + "~4Eyz\n")), line + "yz\n");
}

}  // namespace
}  // namespace selfdoc::testing
