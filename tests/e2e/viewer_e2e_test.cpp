// The built selfdoc in a real terminal emulator: keys sent as a terminal sends them, the
// screen read back with glyphs and colours.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "e2e/pty_terminal.h"
#include "e2e/terminal_checks.h"
#include "platform/terminal/colour_map.h"
#include "support/files.h"

namespace selfdoc::testing {
namespace {

using platform::terminal::nearest256;

const std::string selfdoc = SELFDOC_BINARY;
const std::string tour = SELFDOC_SOURCE_DIR "/examples/tour.txt";
const std::string statusHelp = "Esc=Quit,T=Write,F=Find,C=Cont,Keys=↑,↓,→,←,PgUp,PgDn,Home,End,";

// The keys in the keypad-transmit mode the viewer switches on.
namespace sent {
constexpr std::string_view down = "\x1BOB";
constexpr std::string_view pageDown = "\x1B[6~";
constexpr std::string_view home = "\x1BOH";
constexpr std::string_view esc = "\x1B";
}  // namespace sent

TEST(EndToEnd, TheTourShowsItsFirstScreenInColour) {
    PtyTerminal terminal({selfdoc, "view", tour}, 25, 80);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001,Col=001"));
    EXPECT_NE(terminal.row(0).find("A tour of selfdoc"), std::string::npos);
    EXPECT_EQ(terminal.row(24).substr(0, statusHelp.size()), statusHelp);
    EXPECT_NE(terminal.row(2).find("╔═══"), std::string::npos);
    const CellColours header = terminal.colours(0, 0);
    EXPECT_EQ(header.foreground, nearest256(0));
    EXPECT_EQ(header.background, nearest256(7));
    const CellColours box = terminal.colours(2, 2);
    EXPECT_EQ(box.foreground, nearest256(14));
    EXPECT_EQ(box.background, nearest256(1));
    EXPECT_EQ(terminal.colours(5, 40).background, nearest256(1));
}

TEST(EndToEnd, KeysMoveTheViewAndEscLeavesTheTerminalAsItWas) {
    PtyTerminal terminal({selfdoc, "view", tour}, 25, 80);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
    const termios before = terminal.modes();
    EXPECT_FALSE(canonical(before));  // raw while the viewer runs
    terminal.send(sent::down);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0002"));
    terminal.send(sent::pageDown);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0025"));
    terminal.send("s");  // the output path changes, the screen does not
    terminal.send(sent::home);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
    terminal.send("f");
    ASSERT_TRUE(terminal.waitForText(24, "Enter string:"));
    terminal.send("treasure\r");
    ASSERT_TRUE(
        terminal.waitFor([&] { return terminal.row(24).find("Row=0001") == std::string::npos; }));
    terminal.send(sent::esc);
    EXPECT_EQ(exitCodeOf(terminal.waitForExit()), 0);
    EXPECT_EQ(terminal.row(24), std::string(80, ' '));
    EXPECT_TRUE(canonical(terminal.modes()));
}

TEST(EndToEnd, AShrunkWindowShowsANoticeAndTheScreenComesBack) {
    PtyTerminal terminal({selfdoc, "view", tour}, 25, 80);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
    terminal.resize(5, 20);
    ASSERT_TRUE(terminal.waitForText(0, "selfdoc needs a"));
    terminal.resize(25, 80);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001,Col=001"));
    EXPECT_NE(terminal.row(0).find("A tour of selfdoc"), std::string::npos);
    terminal.send(sent::down);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0002"));
}

// The notice while reading is the one at start: keys pressed while it shows do nothing, and
// the screen comes back as it was.
TEST(EndToEnd, WhileTheWindowIsTooSmallKeysAreDiscarded) {
    PtyTerminal terminal({selfdoc, "view", tour}, 25, 80);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
    terminal.send(sent::down);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0002"));
    terminal.waitForQuiet(std::chrono::milliseconds(100));
    std::vector<std::string> before(25);
    for (int row = 0; row < 25; ++row) {
        before[static_cast<std::size_t>(row)] = terminal.row(row);
    }
    terminal.resize(24, 80);
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("this one is 80x24"); }));
    EXPECT_TRUE(terminal.holds("selfdoc needs a window of at least 80x25"));
    EXPECT_TRUE(terminal.holds("Make it larger, or press Esc or q to leave."));
    terminal.send(sent::pageDown);
    terminal.send("u");
    terminal.waitForQuiet(std::chrono::milliseconds(200));
    terminal.resize(25, 80);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0002"));
    terminal.waitForQuiet(std::chrono::milliseconds(200));
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(terminal.row(row), before[static_cast<std::size_t>(row)]) << row;
    }
    terminal.send(sent::down);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0003"));
}

TEST(EndToEnd, EscOrQLeavesTheNoticeWhileReading) {
    for (const std::string_view key : {sent::esc, std::string_view("q")}) {
        PtyTerminal terminal({selfdoc, "view", tour}, 25, 80);
        ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
        terminal.resize(24, 80);
        ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("this one is 80x24"); }));
        terminal.send(key);
        EXPECT_EQ(exitCodeOf(terminal.waitForExit()), 0) << key;
        EXPECT_TRUE(sameModes(terminal.modes(), terminal.initialModes())) << key;
    }
}

TEST(EndToEnd, ATerminationSignalGivesTheTerminalBack) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        PtyTerminal terminal({selfdoc, "view", tour}, 25, 80);
        ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
        terminal.signal(signal);
        const auto status = terminal.waitForExit();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFSIGNALED(*status));
        EXPECT_TRUE(canonical(terminal.modes())) << signal;
    }
}

TEST(EndToEnd, CommandsRunOnlyWhenAllowed) {
    const std::string folder = ::testing::TempDir();
    const std::string document = folder + "/commands.txt";
    const std::string marker = folder + "/ran-" + std::to_string(getpid());
    std::ofstream(document) << "menu\n~/X{touch " << marker << "}\n";
    std::remove(marker.c_str());
    {
        PtyTerminal refused({selfdoc, "view", document}, 25, 80);
        ASSERT_TRUE(refused.waitFor([&] { return refused.holds("Press any key"); }));
        EXPECT_NE(refused.row(0).find("This document asks to run the command: touch"),
                  std::string::npos);
        EXPECT_TRUE(refused.holds("--allow-commands"));
        refused.send(" ");
        ASSERT_TRUE(refused.waitForText(24, "Row=0001"));
    }
    EXPECT_FALSE(std::ifstream(marker).good());
    PtyTerminal allowed({selfdoc, "view", "--allow-commands", document}, 25, 80);
    ASSERT_TRUE(allowed.waitFor(
        [&] { return allowed.output().find("Press any key") != std::string::npos; }));
    EXPECT_TRUE(std::ifstream(marker).good());
    allowed.send(" ");
    ASSERT_TRUE(allowed.waitForText(24, "Row=0001"));
    std::remove(marker.c_str());
}

TEST(EndToEnd, UsageAndFileErrorsHaveTheirExitCodes) {
    PtyTerminal missing({selfdoc, "view", "/no/such/file"}, 25, 80);
    EXPECT_EQ(exitCodeOf(missing.waitForExit()), 1);
    EXPECT_NE(missing.output().find("/no/such/file"), std::string::npos);
    PtyTerminal usage({selfdoc, "frobnicate"}, 25, 80);
    EXPECT_EQ(exitCodeOf(usage.waitForExit()), 2);
}

}  // namespace
}  // namespace selfdoc::testing
