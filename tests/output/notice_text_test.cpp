// Notices broken at spaces, never inside a word.
#include "output/notice_text.h"

#include <gtest/gtest.h>

namespace selfdoc::output {
namespace {

// Checks wrappedAtSpaces at a width of 10 with small cases and at 79 with a full notice. In "one
// two three" the third word would end at column 13, so the line break replaces the space before
// it. A CR LF already in the text starts the count again.
TEST(NoticeText, BreaksAtTheLastSpaceThatFits) {
    const struct {
        const char* text;
        const char* wrapped;
    } cases[] = {
        {"one two three", "one two\r\nthree"},
        {"one two\r\nthree four five", "one two\r\nthree four\r\nfive"},
        {"abcdefghijklmnopq", "abcdefghij\r\nklmnopq"},  // longer than a row: cut
        {"ab abcdefghijklmnopq", "ab\r\nabcdefghij\r\nklmnopq"},
        {"  indented  twice", "  indented\r\ntwice"},
        {"exactly10c next", "exactly10c\r\nnext"},
        {"tail\r\n", "tail\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrappedAtSpaces(c.text, 10), c.wrapped) << c.text;
    }
}

TEST(NoticeText, TheCommandNoticeKeepsEachWordWhole) {
    const std::string notice =
        "This document asks to run the command: rm -rf /tmp/some/where/else/entirely --verbose\r\n"
        "It was not run. To let the document run its commands, start it with:\r\n"
        "  selfdoc view --allow-commands FILE\r\n";
    const std::string wrapped = wrappedAtSpaces(notice, 79);
    // The words up to the path fill 75 columns and " --verbose" would reach 85, past 79.
    EXPECT_NE(wrapped.find("\r\n--verbose\r\n"), std::string::npos);
    // The indent of a line that fits must survive.
    EXPECT_NE(wrapped.find("\r\n  selfdoc view --allow-commands FILE\r\n"), std::string::npos);
}

}  // namespace
}  // namespace selfdoc::output
