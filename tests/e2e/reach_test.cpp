// The document for every reader: a window too small at first, output into a pipe, keys from
// the controlling terminal, old terminals, unknown terminal types, and where the cursor is
// left for the shell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <filesystem>
#include <fstream>

#include "e2e/pty_terminal.h"
#include "e2e/run_program.h"
#include "e2e/terminal_checks.h"
#include "image/build_image.h"
#include "image/text_import.h"
#include "platform/cp437.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/painter.h"
#include "platform/utf8.h"
#include "support/files.h"
#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;

const std::string selfdoc = SELFDOC_BINARY;
const std::string tour = SELFDOC_SOURCE_DIR "/examples/tour.txt";

// The tour as `selfdoc view` builds it from its file.
image::DocumentImage tourImage() {
    const std::string bytes = contentOf(tour);
    image::ImportOptions options;
    options.unmappable = image::Unmappable::Replace;
    const auto text = image::importText(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, options);
    const std::string title = "tour";
    return *image::buildImage(text->text,
                              {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()});
}

// Every row of the terminal's top-left 80x25 against the emulated machine's screen.
void expectSameScreen(const PtyTerminal& terminal, const Scenario& expected,
                      const std::string& what) {
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(terminal.row(row), expected.row(row)) << what << ", row " << row;
    }
}

// Every cell's colours too, on a terminal of 256 colours: blank cells included.
void expectSameColours(const PtyTerminal& terminal, const Scenario& expected,
                       const std::string& what) {
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const int attribute = expected.machine.screen().at(row, column).attribute;
            const CellColours shown = terminal.colours(row, column);
            EXPECT_EQ(shown.foreground, platform::terminal::nearest256(attribute & 0x0F))
                << what << ", row " << row << ", column " << column;
            EXPECT_EQ(shown.background, platform::terminal::nearest256((attribute >> 4) & 0x07))
                << what << ", row " << row << ", column " << column;
        }
    }
}

// On a terminal without colours, every cell's reverse video and bold as the attribute maps
// to them.
void expectSameRenditions(const PtyTerminal& terminal, const Scenario& expected,
                          const std::string& what) {
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const auto wanted = platform::terminal::monochromeRendition(
                expected.machine.screen().at(row, column).attribute);
            const CellRendition shown = terminal.rendition(row, column);
            EXPECT_EQ(shown.reverse, wanted.reverse)
                << what << ", row " << row << ", column " << column;
            EXPECT_EQ(shown.bold, wanted.bold) << what << ", row " << row << ", column " << column;
        }
    }
}

void expectSameCells(const PtyTerminal& terminal, const Scenario& expected, const std::string& type,
                     const std::string& what) {
    expectSameScreen(terminal, expected, what);
    if (type == "xterm-256color") {
        expectSameColours(terminal, expected, what);
    }
    if (type == "vt100") {
        expectSameRenditions(terminal, expected, what);
    }
}

TEST(Reach, AWindowTooSmallWaitsUntilItIsEnlarged) {
    PtyTerminal terminal({selfdoc, "view", tour}, 24, 80);
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("this one is 80x24"); }));
    EXPECT_TRUE(terminal.holds("selfdoc needs a window of at least 80x25"));
    EXPECT_TRUE(terminal.holds("press Esc or q to leave"));
    terminal.resize(25, 80);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001,Col=001"));
    EXPECT_NE(terminal.row(0).find("A tour of selfdoc"), std::string::npos);
    terminal.send("\x1BOB");
    ASSERT_TRUE(terminal.waitForText(24, "Row=0002"));
}

TEST(Reach, EscOrQLeavesTheSizeNotice) {
    for (const std::string key : {"\x1B", "q"}) {
        PtyTerminal terminal({selfdoc, "view", tour}, 20, 60);
        ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("this one is 60x20"); }));
        terminal.send(key);
        EXPECT_EQ(exitCodeOf(terminal.waitForExit()), 0) << key;
        EXPECT_TRUE(canonical(terminal.modes())) << key;
        EXPECT_FALSE(terminal.holds("A tour of selfdoc")) << key;
    }
}

// As a pager does: the whole text, codes removed, lines in full, nothing run.
TEST(Reach, OutputIntoAPipeIsThePlainText) {
    const std::string folder = ::testing::TempDir() + "/pipe-" + std::to_string(getpid());
    fs::create_directories(folder);
    const std::string document = folder + "/menu.txt";
    std::ofstream(document) << "~1F~/H{Menu}Title ~/Osecret~/N end\n~/X{touch ran}"
                            << std::string(100, 'w') << "\n";
    const std::string packed = folder + "/menu";
    ASSERT_EQ(runProgram({selfdoc, "pack", document, "-o", packed}).exitCode, 0);
    const std::string expected = "Title        end\n" + std::string(100, 'w') + "\n";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{selfdoc, "view", document}, {packed}}) {
        const ProgramRun run = runProgram(command, folder);
        EXPECT_EQ(run.exitCode, 0) << command.back();
        EXPECT_EQ(run.out, expected) << command.back();
    }
    EXPECT_FALSE(fs::exists(folder + "/ran"));
    const ProgramRun tourText = runProgram({selfdoc, "view", tour});
    EXPECT_NE(tourText.out.find("Press a function key to jump to a part of the tour:"),
              std::string::npos);
    EXPECT_EQ(tourText.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(tourText.out.find('\r'), std::string::npos);
}

// In `selfdoc view` and in a packed document alike.
TEST(Reach, KeysComeFromTheTerminalWhenInputIsNoTerminal) {
    const std::string folder = ::testing::TempDir() + "/keys-" + std::to_string(getpid());
    fs::create_directories(folder);
    const std::string packed = folder + "/tour";
    ASSERT_EQ(runProgram({selfdoc, "pack", tour, "-o", packed}).exitCode, 0);
    for (const std::string& command : {selfdoc + " view " + tour, packed}) {
        PtyTerminal terminal({"/bin/sh", "-c", "exec " + command + " </dev/null"}, 25, 80);
        ASSERT_TRUE(terminal.waitForText(24, "Row=0001")) << command;
        terminal.send("\x1BOB");
        ASSERT_TRUE(terminal.waitForText(24, "Row=0002")) << command;
        terminal.send("\x1B");
        EXPECT_EQ(exitCodeOf(terminal.waitForExit()), 0) << command;
        EXPECT_TRUE(canonical(terminal.modes())) << command;
    }
    fs::remove_all(folder);
}

// Output to a terminal that is not the program's controlling terminal, and no keyboard.
TEST(Reach, WithNoTerminalForKeysTheViewerSaysSo) {
    PtyTerminal terminal(
        {"/bin/sh", "-c", "exec setsid -w " + selfdoc + " view " + tour + " </dev/null"}, 25, 80);
    EXPECT_EQ(exitCodeOf(terminal.waitForExit()), 1);
    EXPECT_TRUE(terminal.holds("selfdoc: there is no terminal to read keys from"));
}

// Old terminals: padding such as "$<5>" in their descriptions is never sent as text, and
// the whole screen is what the emulated PC shows, before and after one-line scrolls both
// ways; in `selfdoc view` and in a packed document, whose runtime reads the same database.
TEST(Reach, OldTerminalsShowTheSameScreen) {
    Scenario expected(tourImage());
    expected.run();
    Scenario scrolled(tourImage());
    scrolled.run({keys::down(), keys::down()});
    Scenario back(tourImage());
    back.run({keys::down(), keys::down(), keys::up()});
    const std::string folder = ::testing::TempDir() + "/old-" + std::to_string(getpid());
    fs::create_directories(folder);
    const std::string packed = folder + "/tour";
    ASSERT_EQ(runProgram({selfdoc, "pack", tour, "-o", packed}).exitCode, 0);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{selfdoc, "view", tour}, {packed}}) {
        for (const std::string type : {"vt100", "vt102", "linux", "tmux", "xterm-256color"}) {
            const std::string what = type + " " + command.back();
            PtyTerminal terminal(command, 25, 80, {"TERM=" + type});
            ASSERT_TRUE(terminal.waitForText(24, "Row=0001")) << what;
            terminal.waitForQuiet(std::chrono::milliseconds(100));
            EXPECT_EQ(terminal.output().find("$<"), std::string::npos) << what;
            expectSameCells(terminal, expected, type, what);
            terminal.send("\x1B[B\x1B[B");
            ASSERT_TRUE(terminal.waitForText(24, "Row=0003")) << what;
            terminal.waitForQuiet(std::chrono::milliseconds(100));
            expectSameCells(terminal, scrolled, type, what + " after Down");
            terminal.send("\x1B[A");
            ASSERT_TRUE(terminal.waitForText(24, "Row=0002")) << what;
            terminal.waitForQuiet(std::chrono::milliseconds(100));
            expectSameCells(terminal, back, type, what + " after Up");
        }
    }
    fs::remove_all(folder);
}

TEST(Reach, AnUnknownTerminalTypeFallsBackAndSaysWhich) {
    const struct {
        std::vector<std::string> environment;
        const char* note;
    } cases[] = {
        {{"TERM=xterm-kitty"}, "the description of xterm-256color was used"},
        {{}, "the description of xterm-256color was used"},
    };
    for (const auto& c : cases) {
        PtyTerminal terminal({selfdoc, "view", tour}, 25, 80, c.environment);
        ASSERT_TRUE(terminal.waitForText(24, "Row=0001")) << c.note;
        EXPECT_EQ(terminal.output().find(c.note), std::string::npos);  // not over the screen
        terminal.send("\x1B");
        EXPECT_EQ(exitCodeOf(terminal.waitForExit()), 0) << c.note;
        EXPECT_NE(terminal.output().find(c.note), std::string::npos) << c.note;
    }
}

// Where the database has no description at all, the built-in one paints the screen as a
// terminal emulator shows it.
TEST(Reach, TheBuiltInDescriptionPaintsTheScreen) {
    const platform::terminal::Capabilities caps = platform::terminal::builtInCapabilities();
    Scenario expected(tourImage());
    expected.run({keys::down()});
    platform::terminal::Painter painter(caps, 25);
    std::string out;
    painter.invalidate(out);
    painter.paint(expected.machine.screen(), expected.cursor(), out);
    VTerm* vterm = vterm_new(25, 80);
    vterm_set_utf8(vterm, 1);
    VTermScreen* screen = vterm_obtain_screen(vterm);
    vterm_screen_reset(screen, 1);
    vterm_input_write(vterm, out.data(), out.size());
    for (int row = 0; row < 25; ++row) {
        std::string text;
        for (int column = 0; column < 80; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
            platform::utf8::append(
                text, cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
        }
        EXPECT_EQ(text, expected.row(row)) << row;
    }
    vterm_free(vterm);
}

// A compiled description of the smallest kind: its name, and no capability at all.
void writeDescriptionWithNoCapabilities(const std::string& folder, const std::string& name) {
    fs::create_directories(folder + "/" + name.substr(0, 1));
    std::string bytes = {'\x1A', '\x01', static_cast<char>(name.size() + 1), 0, 0, 0, 0, 0, 0, 0,
                         0,      0};
    bytes += name;
    bytes += std::string(2 - name.size() % 2, '\0');  // the name's end, and the even boundary
    std::ofstream(folder + "/" + name.substr(0, 1) + "/" + name, std::ios::binary) << bytes;
}

// As a pipe gets it: the plain text on standard output, and one line on standard error that
// says why; in `selfdoc view` and in a packed document alike.
TEST(Reach, ATerminalThatCannotPlaceTheCursorGetsThePlainText) {
    const std::string folder = ::testing::TempDir() + "/dumb-" + std::to_string(getpid());
    fs::create_directories(folder);
    const std::string document = folder + "/menu.txt";
    std::ofstream(document) << "~1F~/H{Menu}Title ~/Osecret~/N end\nsecond line\n";
    const std::string packed = folder + "/menu";
    ASSERT_EQ(runProgram({selfdoc, "pack", document, "-o", packed}).exitCode, 0);
    writeDescriptionWithNoCapabilities(folder, "nocursor");
    const struct {
        std::string type;
        std::string reason;
    } cases[] = {
        {"dumb",
         "selfdoc: the terminal (TERM=dumb) cannot place the cursor, so the document is "
         "shown as plain text\n"},
        {"nocursor",
         "selfdoc: the terminal (TERM=nocursor) cannot place the cursor, so the "
         "document is shown as plain text\n"},
    };
    const std::string errors = folder + "/errors";
    for (const auto& c : cases) {
        for (const std::string& command : {selfdoc + " view " + document, packed}) {
            const std::string what = c.type + " " + command;
            PtyTerminal terminal({"/bin/sh", "-c", "exec " + command + " 2>" + errors}, 25, 80,
                                 {"TERM=" + c.type, "TERMINFO=" + folder});
            EXPECT_EQ(exitCodeOf(terminal.waitForExit()), 0) << what;
            EXPECT_EQ(terminal.output(), "Title        end\r\nsecond line\r\n") << what;
            EXPECT_EQ(contentOf(errors), c.reason) << what;
            EXPECT_TRUE(sameModes(terminal.modes(), terminal.initialModes())) << what;
        }
    }
    fs::remove_all(folder);
}

// A FIFO where a description should be is passed over, as it would wait for a writer that
// never comes: the next folder's description serves.
TEST(Reach, ADescriptionThatIsAFifoIsPassedOver) {
    const std::string folder = ::testing::TempDir() + "/fifo-" + std::to_string(getpid());
    fs::create_directories(folder + "/x");
    ASSERT_EQ(mkfifo((folder + "/x/xterm-256color").c_str(), 0600), 0);
    PtyTerminal terminal({selfdoc, "view", tour}, 25, 80,
                         {"TERM=xterm-256color", "TERMINFO=" + folder});
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
    terminal.send("\x1B");
    EXPECT_EQ(exitCodeOf(terminal.waitForExit()), 0);
    EXPECT_EQ(terminal.output().find("selfdoc:"), std::string::npos);
    fs::remove_all(folder);
}

// The document stays readable above the shell's prompt: the cursor rests at the start of
// the blank status row, whichever way the viewer ends.
TEST(Reach, LeavingRestsTheCursorBelowTheText) {
    const std::string folder = ::testing::TempDir() + "/leave-" + std::to_string(getpid());
    fs::create_directories(folder);
    const std::string quits = folder + "/quits.txt";
    std::ofstream(quits) << "first\n~/Q\n";
    const std::string waits = folder + "/waits.txt";
    std::ofstream(waits) << "first\n~/W\n";
    const struct {
        std::string name;
        std::string file;
        std::string key;
    } cases[] = {
        {"Esc", tour, "\x1B"}, {"a quit command", quits, ""}, {"Esc at a wait", waits, "\x1B"}};
    for (const auto& c : cases) {
        PtyTerminal terminal({selfdoc, "view", c.file}, 25, 80);
        ASSERT_TRUE(terminal.waitFor([&] {
            return terminal.holds("first") || terminal.holds("tour");
        })) << c.name;
        terminal.send(c.key);
        EXPECT_EQ(exitCodeOf(terminal.waitForExit()), 0) << c.name;
        EXPECT_EQ(terminal.cursor(), std::make_pair(24, 0)) << c.name;
    }
    PtyTerminal signalled({selfdoc, "view", tour}, 25, 80);
    ASSERT_TRUE(signalled.waitForText(24, "Row=0001"));
    signalled.signal(SIGTERM);
    signalled.waitForExit();
    EXPECT_EQ(signalled.cursor(), std::make_pair(24, 0));
}

// A file name outside ASCII is the title in code page 437, centred by characters.
TEST(Reach, AUtf8FileNameIsAProperTitle) {
    const std::string folder = ::testing::TempDir() + "/names-" + std::to_string(getpid());
    fs::create_directories(folder);
    const std::string document = folder + "/café.txt";
    std::ofstream(document) << "text\n";
    PtyTerminal terminal({selfdoc, "view", document}, 25, 80);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
    EXPECT_EQ(terminal.row(0), std::string(38, ' ') + "café" + std::string(38, ' '));
    terminal.send("\x1B");
    terminal.waitForExit();
    const ProgramRun info = runProgram({selfdoc, "info", document});
    EXPECT_NE(info.out.find("title: café\n"), std::string::npos);
}

}  // namespace
}  // namespace selfdoc::testing
