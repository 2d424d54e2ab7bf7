// The import's tab stops against the viewer's own drawing: a line whose tabs were expanded
// shows each tab's blanks up to the stop that the same line, drawn with a visible mark in
// place of each tab, puts it at. The drawing decides which bytes are codes and take no
// column; only the stops themselves are worked out here, on the row as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "image/text_import.h"
#include "support/files.h"
#include "support/scenario.h"

namespace selfdoc::image {
namespace {

constexpr char tabMark = '@';  // read as a tab is: no code, no line end, no brace
constexpr std::size_t rowCells = 80;
constexpr std::size_t tabStop = 8;

std::string shownRow(const std::string& line) {
    testing::Scenario scenario(testing::documentOf(line + "\n"));
    scenario.run();
    return scenario.row(1);
}

// The row the viewer draws for the line with a mark for each tab, with every mark widened
// to the next stop.
std::string rowWithStops(std::string line) {
    std::replace(line.begin(), line.end(), '\t', tabMark);
    std::string stopped;
    for (const char cell : shownRow(line)) {
        if (cell != tabMark) {
            stopped += cell;
            continue;
        }
        do {
            stopped += ' ';
        } while (stopped.size() % tabStop != 0);
    }
    return stopped.substr(0, rowCells);
}

std::string expanded(const std::string& line) {
    const std::vector<std::uint8_t> bytes = expandTabs(testing::bytesOf(line));
    return {bytes.begin(), bytes.end()};
}

void expectStopsAgree(const std::string& line) {
    EXPECT_EQ(shownRow(expanded(line)), rowWithStops(line)) << line;
}

TEST(TabStops, AgreeWithTheColumnsTheViewerDraws) {
    const std::string lines[] = {
        "\tx",
        "a~~b\t~{x}\t~#5Title\t~1Fab\t~4ehi\t~1G\t~G1\tend~\t",
        "~/H{head\tstill the header}\txyz~/F{foot}\t~/s~/x~/?~/R~/Hq\t",
        "~/H\tx\ty",  // the byte after H is taken, a tab too
        "~#\tlabel\tx",
        "~\t~1\t~/\tx\t",
        "~/F{unclosed\tto the end",
        std::string(78, 'a') + "\t~4E\tbcd",
        "12345678\t" + std::string(70, 'b') + "\tc",
    };
    for (const std::string& line : lines) {
        expectStopsAgree(line);
    }
}

// Seeded random lines of tabs and the codes that let the drawing go on and hide nothing.
TEST(TabStops, AgreeOnRandomLines) {
    const std::string pieces[] = {"a",  "\t",   "\t",   "~",       "~~",   "~{",        "{",   "}",
                                  "~#", "~#3",  "~1F",  "~4",      "~G",   "~/R",       "~/s", "~/",
                                  " ",  "~/H{", "~/F{", "~/H{x}q", "~/Fz", "0123456789"};
    std::uint32_t seed = 2025;
    const auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 300; ++round) {
        std::string line;
        const int count = 1 + static_cast<int>(next() % 30);
        for (int i = 0; i < count; ++i) {
            line += pieces[next() % std::size(pieces)];
        }
        expectStopsAgree(line);
    }
}

}  // namespace
}  // namespace selfdoc::image
