// The checks' walk of a line against the viewer's own drawing: the characters the walk
// counts as read are exactly the cells the viewer draws (for lines whose commands let the
// drawing go on and show everything).
#include "check/line_walk.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/scenario.h"

namespace selfdoc::check {
namespace {

// The row as the walk says the viewer draws it.
std::string walkedRow(const std::string& line) {
    const auto text = std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    std::string row(80, ' ');
    for (const WalkedToken& walked : walkLine(text, 0).tokens) {
        if (walked.read && walked.token.kind == image::TokenKind::Character) {
            row[static_cast<std::size_t>(walked.column)] = static_cast<char>(walked.token.value);
        }
    }
    return row;
}

TEST(LineWalk, ReadsALineAsTheViewerDrawsIt) {
    const std::string lines[] = {
        "a~~b ~{x} ~#5Title ~1Fab ~4ehi ~1G ~G1 end~",
        "~/H{head}xyz~/F{foot}~/s~/x~/?~/R~/Hq",
        "~#",
        "tail~/",
        std::string(79, 'a') + "~4E" + "bcd",
        std::string(80, 'a') + "~/W" + "bcd",
        "a~1",
        "~/F{unclosed",
    };
    for (const std::string& line : lines) {
        testing::Scenario scenario(testing::documentOf(line + "\n"));
        scenario.run();
        EXPECT_EQ(scenario.row(1), walkedRow(line)) << line;
    }
}

// Seeded random lines of codes that let the drawing go on and hide nothing.
TEST(LineWalk, ReadsRandomLinesAsTheViewerDrawsThem) {
    const std::string pieces[] = {"a",    "~",    "~~",      "~{",   "{",   "}",         "~#",
                                  "~#3",  "~1F",  "~4",      "~G",   "~/R", "~/s",       "~/",
                                  "~/H{", "~/F{", "~/H{x}q", "~/Fz", " ",   "0123456789"};
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 300; ++round) {
        std::string line;
        const int count = 1 + static_cast<int>(next() % 40);
        for (int i = 0; i < count; ++i) {
            line += pieces[next() % std::size(pieces)];
        }
        testing::Scenario scenario(testing::documentOf(line + "\n"));
        scenario.run();
        EXPECT_EQ(scenario.row(1), walkedRow(line)) << line;
    }
}

TEST(LineWalk, TellsFromWhichSidewaysScrollACodeIsRead) {
    const struct {
        std::string line;
        std::size_t code;
        std::optional<int> scroll;
    } cases[] = {
        {std::string(80, 'a') + "~/W", 80, 20},
        {std::string(99, 'a') + "~/W", 99, 20},
        {std::string(100, 'a') + "~/W", 100, 40},
        // A scroll that ends inside a code reads its tail as text, not the code.
        {std::string(18, 'a') + "~/H{" + std::string(90, 'b') + "}" + std::string(80, 'c') + "~1F",
         18 + 4 + 90 + 1 + 80, 120},
        {std::string(1101, 'a') + "~1F", 1101, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto text =
            std::span(reinterpret_cast<const std::uint8_t*>(c.line.data()), c.line.size());
        EXPECT_EQ(scrollThatReads(text, 0, c.code), c.scroll) << c.line.size();
    }
}

}  // namespace
}  // namespace selfdoc::check
