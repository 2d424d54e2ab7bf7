// The golden screen files themselves: what a dump holds, and that a different screen fails.
#include "support/golden.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

TEST(GoldenScreen, ADumpHoldsTheCursorAndEveryRowWithItsAttributes) {
    platform::CellScreen screen;
    screen.setCursor({3, 7});
    screen.writeCharacter(0xC9, 0x4E, 2);
    const std::string dump = screenDump(screen);
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "cursor 3,7");
    EXPECT_NE(dump.find("\n03|       ╔╔" + std::string(71, ' ') + "|07*7 4E*2 07*71\n"),
              std::string::npos);
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 26);
}

TEST(GoldenScreen, AScreenThatDiffersFailsWithTheLinesThatDiffer) {
    Scenario s(documentOf(numberedLines(30), "Title"));
    s.run({keys::down()});
    EXPECT_NONFATAL_FAILURE(s.expectScreen("first_screen"), "-01|line 1");
}

}  // namespace
}  // namespace selfdoc::testing
