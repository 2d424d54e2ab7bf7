// Nothing lost, nothing hangs: T against every kind of target, inputs that never end, and
// the terminal taken away by a stop or a storm of resizes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "e2e/pty_terminal.h"
#include "e2e/run_program.h"
#include "e2e/terminal_checks.h"
#include "e2e/test_time.h"
#include "platform/terminal/colour_map.h"
#include "support/files.h"
#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string selfdoc = SELFDOC_BINARY;
const std::vector<std::string> environment = {"TERM=xterm-256color",
                                              "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
constexpr std::string_view pageDown = "\x1B[6~";

// 1,000 lines, 48,850 bytes as stored, its first line "alpha": more than the small file
// systems below hold.
std::string largeDocument() {
    std::string text = "alpha\n";
    for (int i = 1; i < 1000; ++i) {
        text += "line " + std::to_string(i) + " " + std::string(38, 'x') + "\n";
    }
    return text;
}

std::string storedForm(const std::string& text) {
    std::string stored;
    for (const char c : text) {
        stored += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return stored;
}

struct WriteOutcome {
    bool messageShown = false;
    bool viewBack = false;
};

// Starts the viewer on the document through the shell line, writes to the name with T, and
// takes away the failure message if one comes. The shell line may run more after the viewer.
WriteOutcome writeWithT(const std::string& shellLine, const std::string& name) {
    PtyTerminal terminal({"/bin/sh", "-c", shellLine}, 25, 80, environment);
    WriteOutcome outcome;
    if (!terminal.waitForText(24, "Row=0001")) {
        return outcome;
    }
    terminal.send("t");
    if (!terminal.waitForText(5, "ENTER:")) {
        return outcome;
    }
    terminal.send(name + "\r");
    terminal.waitFor([&] {
        return terminal.row(24).find("could not be written") != std::string::npos ||
               terminal.row(1).find("alpha") != std::string::npos;
    });
    outcome.messageShown = terminal.row(24).find(
                               "The document could not be written there. "
                               "Press any key to go on.") == 0;
    if (outcome.messageShown) {
        terminal.send(" ");
    }
    outcome.viewBack = terminal.waitForText(1, "alpha") && terminal.waitForText(24, "Row=0001");
    terminal.send("\x1B");
    terminal.waitForExit();
    return outcome;
}

bool canMountInItsOwnNamespace() {
    return runProgram(
               {"/usr/bin/unshare", "-m", "/bin/sh", "-c", "mount -t tmpfs -o size=40k tmpfs /mnt"})
               .exitCode == 0;
}

// What each kind of target keeps after T: a file is replaced whole or not at all; anything
// that is not a regular file is refused before it is opened, so nothing blocks.
TEST(NothingLost, EveryWriteTargetKeepsWhatItHadOrGetsTheWholeText) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    const std::string document = folder + "/doc.txt";
    const std::string text = largeDocument();
    std::ofstream(document) << text;
    const std::string stored = storedForm(text);
    const std::string old(19000, 'o');
    const std::string viewer = selfdoc + " view " + document;

    struct Case {
        std::string what;
        std::string name;  // typed at the prompt, in the folder
        bool fails;
    };
    std::ofstream(folder + "/existing.txt") << old;
    std::ofstream(folder + "/linked.txt") << old;
    fs::create_symlink("linked.txt", folder + "/link");
    mkfifo((folder + "/fifo").c_str(), 0644);
    fs::create_directory(folder + "/sub");
    std::ofstream(folder + "/read-only.txt") << old;
    chmod((folder + "/read-only.txt").c_str(), 0444);
    chmod((folder + "/existing.txt").c_str(), 0640);
    const std::vector<Case> cases = {
        {"existing file", "existing.txt", false},
        {"symbolic link", "link", false},
        {"new file", "new.txt", false},
        {"FIFO", "fifo", true},
        {"device", "/dev/full", true},
        {"folder", "sub", true},
        {"read-only file", "read-only.txt", true},
        {"missing folder", "missing/out.txt", true},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const WriteOutcome outcome = writeWithT("cd " + folder + " && exec " + viewer, c.name);
        EXPECT_LT(std::chrono::steady_clock::now() - start, scaledDeadline(8s))
            << c.what << ": " << describeWait(8s);
        EXPECT_EQ(outcome.messageShown, c.fails) << c.what;
        EXPECT_TRUE(outcome.viewBack) << c.what;
    }
    EXPECT_EQ(contentOf(folder + "/existing.txt"), stored);
    EXPECT_EQ(fs::status(folder + "/existing.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(fs::is_symlink(folder + "/link"));
    EXPECT_EQ(contentOf(folder + "/linked.txt"), stored);
    EXPECT_EQ(contentOf(folder + "/new.txt"), stored);
    EXPECT_TRUE(fs::is_fifo(folder + "/fifo"));
    EXPECT_TRUE(fs::is_directory(folder + "/sub") && fs::is_empty(folder + "/sub"));
    EXPECT_EQ(contentOf(folder + "/read-only.txt"), old);  // even for a user who may write it
    EXPECT_FALSE(fs::exists(folder + "/missing"));
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();  // no temporary is left
    }
}

// The names in the folder and their contents, to show that a refused write touched nothing.
std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] =
            entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                               : contentOf(entry.path().string());
    }
    return contents;
}

// T never replaces the file the document was read from, nor the running program, whatever
// name reaches it: the failure is shown and every file stays byte for byte.
TEST(NothingLost, TRefusesTheDocumentsOwnFileAndTheProgramByAnyName) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    std::ofstream(folder + "/talk.md") << "alpha\n\nThe *author's* words.\n";
    fs::create_hard_link(folder + "/talk.md", folder + "/hard.md");
    fs::create_symlink("talk.md", folder + "/soft.md");
    std::ofstream(folder + "/doc.txt") << "alpha\nbeta\n";
    ASSERT_EQ(runProgram({selfdoc, "pack", folder + "/doc.txt", "-o", folder + "/doc"}).exitCode,
              0);
    struct Case {
        std::string shown;  // what the shell starts in the folder
        std::string name;   // typed at the prompt
    };
    const std::string view = "exec " + selfdoc + " view talk.md";
    const std::vector<Case> cases = {
        {view, "talk.md"},
        {view, "./talk.md"},
        {view, folder + "/talk.md"},
        {view, "hard.md"},
        {view, "soft.md"},
        {"exec ./doc", "doc"},
        {"exec ./doc", "./doc"},
        {"exec ./doc", folder + "/doc"},
        {"exec " + selfdoc + " view hard.md", "talk.md"},
    };
    const auto before = folderContents(folder);
    for (const Case& c : cases) {
        const WriteOutcome outcome = writeWithT("cd " + folder + " && " + c.shown, c.name);
        EXPECT_TRUE(outcome.messageShown) << c.shown << " T " << c.name;
        EXPECT_TRUE(outcome.viewBack) << c.shown << " T " << c.name;
    }
    EXPECT_EQ(folderContents(folder), before);  // nothing written, no temporary left
    EXPECT_EQ(fs::status(folder + "/doc").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
    // Another name is another file: written as before.
    EXPECT_FALSE(writeWithT("cd " + folder + " && " + view, "copy.md").messageShown);
    EXPECT_EQ(contentOf(folder + "/copy.md").rfind("alpha\r\n", 0), 0u);
}

// The disk fills while the text is written over an existing file: the old file stays whole.
// A write limit on the process stands in where no small file system can be mounted.
TEST(NothingLost, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    const std::string document = folder + "/doc.txt";
    std::ofstream(document) << largeDocument();
    const std::string old(19000, 'o');
    const std::string viewer = selfdoc + " view " + document;
    fs::create_directory(folder + "/small");

    // 40 blocks of 512 bytes: the 19,000 old bytes fit, the 51,800 new ones do not.
    std::ofstream(folder + "/small/target.txt") << old;
    const WriteOutcome limited = writeWithT(
        "cd " + folder + " && trap '' XFSZ && ulimit -f 40 && exec " + viewer, "small/target.txt");
    EXPECT_TRUE(limited.messageShown);
    EXPECT_TRUE(limited.viewBack);
    EXPECT_EQ(contentOf(folder + "/small/target.txt"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/small"), {}), 1);

    if (canMountInItsOwnNamespace()) {
        std::ofstream(folder + "/old.txt") << old;
        const std::string line = "cd " + folder +
                                 " && mount -t tmpfs -o size=40k tmpfs small && cp old.txt "
                                 "small/target.txt && " +
                                 viewer + "; cp small/target.txt after.txt; ls -A small >listing";
        const WriteOutcome full =
            writeWithT("exec unshare -m /bin/sh -c \"" + line + "\"", "small/target.txt");
        EXPECT_TRUE(full.messageShown);
        EXPECT_TRUE(full.viewBack);
        EXPECT_EQ(contentOf(folder + "/after.txt"), old);
        EXPECT_EQ(contentOf(folder + "/listing"), "target.txt\n");  // no temporary left
    }
}

// A pack ended by a signal while its output is written leaves neither a temporary file nor
// a changed output: a kill (SIGTERM) once the whole output is in the temporary file and
// before its rename, and the file-size limit (SIGXFSZ) halfway through the write. Each ends
// the pack as the signal would have ended it anyway.
TEST(NothingLost, APackEndedByASignalWhileWritingLeavesNoTemporaryFile) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    std::ofstream(folder + "/doc.txt") << largeDocument();
    std::ofstream(folder + "/doc") << "kept\n";
    const struct {
        const char* name;
        std::string before;  // shell words before the pack
        int status;          // the shell's $? for the pack
    } cases[] = {
        {"SIGTERM at the flush",
         "LD_PRELOAD=" SELFDOC_SIGTERM_AT_FLUSH
         " ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0",
         128 + SIGTERM},
        {"SIGXFSZ halfway", "ulimit -f 100 &&", 128 + SIGXFSZ},
    };
    for (const auto& c : cases) {
        if (SELFDOC_STATIC_PROGRAM && std::string(c.name).starts_with("SIGTERM")) {
            continue;  // nothing can be preloaded into a static program
        }
        const ProgramRun run =
            runProgram({"/bin/sh", "-c",
                        "cd " + folder + " && (" + c.before + " exec " + selfdoc +
                            " pack --force doc.txt -o doc) 2>/dev/null; echo $?"});
        EXPECT_EQ(run.out, std::to_string(c.status) + "\n") << c.name << ": " << run.err;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"doc", "doc.txt"})) << c.name;
        EXPECT_EQ(contentOf(folder + "/doc"), "kept\n") << c.name;
    }
}

// Inputs that never end are refused as soon as they pass the largest size a document can
// have, with a message and exit code 1.
TEST(NothingLost, InputsThatNeverEndAreRefusedAtOnce) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    mkfifo((folder + "/fifo").c_str(), 0644);
    const std::vector<std::vector<std::string>> commands = {
        {selfdoc, "info", "/dev/zero"},
        {selfdoc, "pack", "/dev/zero", "-o", folder + "/out"},
        {selfdoc, "view", "/dev/zero"},
        {"/bin/sh", "-c",
         "yes >" + folder + "/fifo & exec " + selfdoc + " info " + folder + "/fifo"},
    };
    for (const auto& command : commands) {
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun run = runProgram(command);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(run.exitCode, 1) << command.back();
        EXPECT_NE(run.err.find("too large"), std::string::npos) << run.err;
        EXPECT_LT(took, scaledDeadline(1s)) << command.back() << ": " << describeWait(1s);
    }
    EXPECT_FALSE(fs::exists(folder + "/out"));
}

// Every command that writes to standard output tells, in one line, when that output cannot
// take it (here a full disk), and ends with 1: the checks, info, unpack, convert, view into a
// file, the help and the version, and a packed document into a file. check --watch ends too.
TEST(NothingLost, EveryCommandSaysWhenItsStandardOutputCannotBeWritten) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    const std::string document = folder + "/labels.txt";
    std::ofstream(document) << "~#1 one\n~#2 two ~/5\n";
    std::ofstream(folder + "/talk.md") << "# Talk\n\nhello\n";
    const std::string packed = folder + "/labels";
    ASSERT_EQ(runProgram({selfdoc, "pack", document}).exitCode, 0);
    const std::vector<std::string> commands = {
        selfdoc + " check " + document,
        selfdoc + " check --format=json " + document,
        selfdoc + " check --labels " + document,
        selfdoc + " check --watch " + document,
        selfdoc + " info " + packed,
        selfdoc + " unpack " + packed,
        selfdoc + " unpack --utf-8 -o - " + packed,
        selfdoc + " convert " + folder + "/talk.md -o -",
        selfdoc + " view " + document,
        selfdoc + " view --watch " + document,
        selfdoc + " --help",
        selfdoc + " check --help",
        selfdoc + " --version",
        packed,
    };
    for (const std::string& command : commands) {
        const ProgramRun run = runProgram({"/bin/sh", "-c", "exec " + command + " >/dev/full"});
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_EQ(run.err, "selfdoc: cannot write to standard output: No space left on device\n")
            << command;
    }
}

// A FIFO as input waits for its writer and is read whole, from its first byte.
TEST(NothingLost, AFifoThatEndsIsReadFromItsFirstByte) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    const std::string fifo = folder + "/fifo";
    mkfifo(fifo.c_str(), 0644);
    const ProgramRun run =
        runProgram({"/bin/sh", "-c",
                    "printf 'one\\ntwo\\n' >" + fifo + " & exec " + selfdoc + " info " + fifo});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("lines: 2\ntext: 10 bytes"), std::string::npos) << run.out;
}

// A packed document cut short says so, under the name it was started by.
TEST(NothingLost, ACutPackedDocumentSaysItIsCutUnderItsOwnName) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    std::ofstream(folder + "/doc.txt") << "hello\n";
    ASSERT_EQ(runProgram({selfdoc, "pack", folder + "/doc.txt"}).exitCode, 0);
    const auto size = fs::file_size(folder + "/doc");
    for (const std::uintmax_t cut : {1u, 200u, 5000u}) {
        fs::copy_file(folder + "/doc", folder + "/cut", fs::copy_options::overwrite_existing);
        fs::resize_file(folder + "/cut", size - cut);
        const ProgramRun info = runProgram({selfdoc, "info", folder + "/cut"});
        EXPECT_EQ(info.exitCode, 1) << cut;
        EXPECT_NE(info.err.find("cut short"), std::string::npos) << cut << info.err;
        EXPECT_EQ(info.err.find("too large"), std::string::npos) << cut << info.err;
    }
    fs::copy_file(folder + "/doc", folder + "/cut", fs::copy_options::overwrite_existing);
    fs::resize_file(folder + "/cut", size - 1);
    const ProgramRun started = runProgram({"./cut"}, folder);
    EXPECT_EQ(started.exitCode, 1);
    EXPECT_EQ(started.err.rfind("selfdoc: ./cut: ", 0), 0u) << started.err;
    EXPECT_NE(started.err.find("cut short"), std::string::npos) << started.err;
}

// The first child of a process: here the viewer that a shell started.
pid_t firstChildOf(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                           "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

// Ctrl-Z, or SIGTSTP from outside, stops the viewer with the terminal given back; once
// continued it takes the terminal again and paints the whole screen, and keys work. The
// shell's job control gives the stop a shell that can continue it.
TEST(NothingLost, SuspendedAndContinuedTheViewerRepaintsAndPages) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    std::ofstream(folder + "/doc.txt") << numberedLines(200);
    for (const bool byKey : {true, false}) {
        PtyTerminal terminal({"/bin/sh", "-c",
                              "set -m; " + selfdoc + " view " + folder +
                                  "/doc.txt; echo stopped-with-$?; read answer; fg"},
                             25, 80, environment);
        ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
        if (byKey) {
            terminal.send("\x1A");
        } else {
            kill(firstChildOf(terminal.pid()), SIGTSTP);
        }
        ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("stopped-with-148"); }));
        EXPECT_TRUE(canonical(terminal.modes())) << byKey;
        terminal.send("\n");  // the shell continues the viewer in the foreground
        ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
        terminal.waitForQuiet(200ms);
        EXPECT_FALSE(canonical(terminal.modes())) << byKey;
        EXPECT_FALSE(terminal.holds("stopped-with")) << byKey;  // every cell painted again
        EXPECT_EQ(terminal.row(1).substr(0, 6), "line 1");
        terminal.send(pageDown);
        ASSERT_TRUE(terminal.waitForText(24, "Row=0024"));
        EXPECT_EQ(terminal.row(1).substr(0, 7), "line 24");
        terminal.send("\x1B");
        terminal.waitForExit();
    }
}

// Ctrl-C leaves as an interrupt does: the terminal given back, the shell's words below the
// text, status 130.
TEST(NothingLost, CtrlCLeavesAsAnInterruptDoes) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    std::ofstream(folder + "/doc.txt") << numberedLines(200);
    PtyTerminal terminal(
        {"/bin/sh", "-c", selfdoc + " view " + folder + "/doc.txt; echo left-with-$?; sleep 5"}, 25,
        80, environment);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
    terminal.send("\x03");
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("left-with-130"); }));
    EXPECT_TRUE(canonical(terminal.modes()));
    // The shell starts a line of its own after an interrupt; the text stays whole above.
    int shellRow = 24;
    while (shellRow > 0 && terminal.row(shellRow).rfind("left-with-130", 0) != 0) {
        --shellRow;
    }
    EXPECT_GE(shellRow, 23);
    EXPECT_EQ(terminal.row(shellRow - 1).substr(0, 7), "line 23");
    terminal.signal(SIGTERM);
    terminal.waitForExit();
}

// Forty resizes between 80x25 and 200x60 while the text scrolls by itself: afterwards the
// terminal shows exactly what the emulated PC shows for the same document and view.
TEST(NothingLost, AResizeStormDuringAutoScrollLeavesTheScreenWhole) {
    const TemporaryFolder temporary;
    const std::string& folder = temporary.path();
    const std::string text = numberedLines(3000);
    std::ofstream(folder + "/storm.txt") << text;
    // Shell text before the viewer fills the terminal's scrollback, which a growing window
    // brings back at the top, moving the screen down.
    PtyTerminal terminal(
        {"/bin/sh", "-c", "seq 1 200; exec " + selfdoc + " view " + folder + "/storm.txt"}, 25, 80,
        environment);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
    terminal.send("\x13");  // Ctrl+S: auto-scroll forward
    ASSERT_TRUE(terminal.waitForRowToChange(1));
    for (int i = 0; i < 40; ++i) {
        if (i % 2 == 0) {
            terminal.resize(60, 200);
        } else {
            terminal.resize(25, 80);
        }
        terminal.readFor(25ms);
    }
    terminal.send("x");  // stops the scroll where it is; the key itself does nothing
    // The Row stays as it was for the whole run; the stop writes the new one.
    ASSERT_TRUE(
        terminal.waitFor([&] { return terminal.row(24).find("Row=0001") == std::string::npos; }));
    terminal.waitForQuiet(300ms);
    const std::string status = terminal.row(24);
    const auto rowAt = status.find("Row=");
    ASSERT_NE(rowAt, std::string::npos) << status;
    const int topLine = std::stoi(status.substr(rowAt + 4, 4)) - 1;
    EXPECT_GT(topLine, 0);

    Scenario emulated(documentOf(text, "storm"));
    emulated.run();
    emulated.showView({static_cast<std::int16_t>(topLine), 0});
    for (int row = 0; row < platform::screenRows; ++row) {
        EXPECT_EQ(terminal.row(row), emulated.row(row)) << "row " << row;
        for (int column = 0; column < platform::screenColumns; ++column) {
            const std::uint8_t attribute = emulated.machine.screen().at(row, column).attribute;
            const CellColours shown = terminal.colours(row, column);
            if (emulated.machine.screen().at(row, column).character != ' ') {
                EXPECT_EQ(shown.foreground, platform::terminal::nearest256(attribute & 0x0F))
                    << row << "," << column;
            }
            EXPECT_EQ(shown.background, platform::terminal::nearest256(attribute >> 4))
                << row << "," << column;
        }
    }
    terminal.send("\x1B");
    terminal.send("\x1B");
    terminal.waitForExit();
}

}  // namespace
}  // namespace selfdoc::testing
