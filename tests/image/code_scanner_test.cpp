// The scanner's commands and their braced texts: where a text ends, and what a command
// takes when no text follows it.
#include "image/code_scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "support/files.h"

namespace selfdoc::image {
namespace {

TEST(CodeScanner, FindsWhereACommandsTextEnds) {
    const struct {
        std::string line;
        bool hasText;
        bool closed;
        std::string braced;
        std::size_t end;  // where the next token begins
    } cases[] = {
        {"~/H{abc}x", true, true, "abc", 8},
        {"~/F{}", true, true, "", 5},
        {"~/{a~1Fb}", true, true, "a~1Fb", 9},  // codes in a text are bytes of it
        {"~/X{ab\rcd}", true, false, "ab", 7},  // a CR ends it and is taken with it
        {"~/H{a\nb}", true, true, "a\nb", 8},   // a LF does not
        {"~/F{unclosed", true, false, "unclosed", 12},
        {"~/X{", true, false, "", 4},
        {"~/Hx{a}", false, false, "", 4},  // the byte after H or F is taken, whatever it is
        {"~/H", false, false, "", 3},
        {"~/Xa", false, false, "", 3},  // X takes a "{" only
        {"~/", false, false, "", 2},
    };
    for (const auto& c : cases) {
        const auto text = testing::bytesOf(c.line);
        const Token token = nextToken(text, 0);
        EXPECT_EQ(token.kind, TokenKind::Command) << c.line;
        EXPECT_EQ(token.hasText, c.hasText) << c.line;
        EXPECT_EQ(token.closed, c.closed) << c.line;
        EXPECT_EQ(c.line.substr(token.textBegin, token.textEnd - token.textBegin), c.braced)
            << c.line;
        EXPECT_EQ(token.end, c.end) << c.line;
        if (c.hasText) {
            EXPECT_EQ(bracedTextEnd(text, token.textBegin), token.textEnd) << c.line;
        }
    }
}

}  // namespace
}  // namespace selfdoc::image
