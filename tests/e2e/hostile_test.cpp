// The viewer where things go wrong around it: no terminal, a window that shrinks, signals,
// commands that fail or talk a lot, writes that cannot succeed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/pty_terminal.h"
#include "e2e/run_program.h"
#include "e2e/terminal_checks.h"
#include "support/files.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string selfdoc = SELFDOC_BINARY;
const std::string tour = SELFDOC_SOURCE_DIR "/examples/tour.txt";

TEST(Hostile, AWindowShrunkWhileTheTextScrollsComesBackWhole) {
    PtyTerminal terminal({selfdoc, "view", tour}, 25, 80);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
    terminal.send("\x13");                        // Ctrl+S
    ASSERT_TRUE(terminal.waitForRowToChange(1));  // the text scrolls
    terminal.resize(5, 20);
    ASSERT_TRUE(terminal.waitForText(0, "selfdoc needs a"));
    terminal.readFor(1200ms);
    terminal.resize(25, 80);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));  // still running: the Row is kept
    EXPECT_TRUE(terminal.waitFor([&] { return terminal.row(1).find("╔") == std::string::npos; }));
    EXPECT_EQ(terminal.row(0).find("A tour of selfdoc"), 25u);  // the text has moved on
    terminal.send("\x1B");
    terminal.send("\x1B");
    const auto status = terminal.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(sameModes(terminal.modes(), terminal.initialModes()));
}

TEST(Hostile, ASignalInTheMiddleOfDrawingGivesTheModesBack) {
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        PtyTerminal terminal({selfdoc, "view", tour}, 25, 80);
        ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
        terminal.send("\x13");
        ASSERT_TRUE(terminal.waitForRowToChange(1)) << signal;  // drawing as it scrolls
        terminal.signal(signal);
        const auto status = terminal.waitForExit();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << signal;
        EXPECT_TRUE(sameModes(terminal.modes(), terminal.initialModes())) << signal;
    }
}

TEST(Hostile, ACommandThatFailsOrTalksALotGivesTheViewBack) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    for (const std::string command : {"exit 3", "seq 1 3000", "no-such-command-here"}) {
        const std::string document = folder + "/doc.txt";
        std::ofstream(document) << "before\n~/X{" << command << "}\n";
        PtyTerminal terminal({selfdoc, "view", "--allow-commands", document}, 25, 80);
        ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("Press any key"); })) << command;
        terminal.send(" ");
        ASSERT_TRUE(terminal.waitForText(24, "Row=0001")) << command;
        EXPECT_EQ(terminal.row(1).substr(0, 6), "before") << command;
        terminal.send(" ");  // the command's line is drawn again, and runs once more
        terminal.waitForQuiet(300ms);
        terminal.signal(SIGTERM);
        terminal.waitForExit();
        EXPECT_TRUE(sameModes(terminal.modes(), terminal.initialModes())) << command;
    }
}

// T with a name that cannot be written: the failure is said, the view comes back, and the
// disk keeps what was there.
TEST(Hostile, WritesThatCannotSucceedLeaveTheViewAndTheDiskSound) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    const std::string document = folder + "/doc.txt";
    std::ofstream(document) << "alpha\nbeta\n";
    const std::string readOnly = folder + "/read-only.txt";
    std::ofstream(readOnly) << "untouched";
    chmod(readOnly.c_str(), 0444);
    fs::create_directory(folder + "/sub");
    // The printer names go to the spooler, never to a file of that name (here there may be
    // no spooler at all: then the write fails).
    for (const std::string& name : {folder + "/sub", readOnly, folder + "/missing/out.txt",
                                    std::string("/dev/full"), std::string("lpt1")}) {
        PtyTerminal terminal(
            {"/bin/sh", "-c", "cd " + folder + " && exec " + selfdoc + " view " + document}, 25,
            80);
        ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
        terminal.send("t");
        ASSERT_TRUE(terminal.waitForText(5, "ENTER:"));
        terminal.send(name + "\r");
        // Said for every name here, but for a printer where a spooler takes the text.
        terminal.waitFor([&] {
            return terminal.row(24).find("could not be written") != std::string::npos ||
                   terminal.row(1).find("alpha") != std::string::npos;
        });
        EXPECT_TRUE(name == "lpt1" ||
                    terminal.row(24).find("could not be written") != std::string::npos)
            << name;
        if (terminal.row(24).find("could not be written") != std::string::npos) {
            terminal.send(" ");
        }
        EXPECT_TRUE(terminal.waitForText(1, "alpha")) << name;  // the view is back
        EXPECT_NE(terminal.row(24).find("Row=0001,Col=001"), std::string::npos) << name;
        terminal.send("\x1B");
        terminal.waitForExit();
    }
    EXPECT_TRUE(fs::is_directory(folder + "/sub"));
    EXPECT_TRUE(fs::is_empty(folder + "/sub"));
    EXPECT_FALSE(fs::exists(folder + "/missing"));
    EXPECT_FALSE(fs::exists(folder + "/lpt1"));
    std::ifstream kept(readOnly);
    const std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, "untouched");  // also for a user whom the system lets write it
}

}  // namespace
}  // namespace selfdoc::testing
