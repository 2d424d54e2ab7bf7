// The packed Windows program under wine beside the packed Linux program, each in a terminal
// behind libvterm: after the same keys both screens are the same, cell by cell, colours too.
// Wine's console draws through the terminal it runs in, so no display is needed.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "e2e/run_program.h"
#include "e2e/terminal_checks.h"
#include "e2e/test_time.h"
#include "platform/terminal/colour_map.h"
#include "support/command_cases.h"
#include "support/files.h"

namespace selfdoc::testing {
namespace {

const std::string selfdoc = SELFDOC_BINARY;
const std::string wine = SELFDOC_WINE;
const std::string examples = SELFDOC_SOURCE_DIR "/examples/";

// The keys as both terminals' keyboards send them. Under wine, Home and End arrive only in
// their CSI forms.
namespace sent {
constexpr std::string_view down = "\x1B[B";
constexpr std::string_view right = "\x1B[C";
constexpr std::string_view left = "\x1B[D";
constexpr std::string_view pageDown = "\x1B[6~";
constexpr std::string_view pageUp = "\x1B[5~";
constexpr std::string_view home = "\x1B[H";
constexpr std::string_view end = "\x1B[F";
constexpr std::string_view f1 = "\x1BOP";
constexpr std::string_view f2 = "\x1BOQ";
constexpr std::string_view f10 = "\x1B[21~";
constexpr std::string_view esc = "\x1B";
}  // namespace sent

// A terminal colour as the PC colour it shows: the Linux program paints at 256 colours, wine
// at the 16 ANSI ones; the default colours are the console's light grey on black.
int pcColourOf(int terminalIndex, bool foreground) {
    if (terminalIndex < 0) {
        return foreground ? 7 : 0;
    }
    for (int pc = 0; pc < 16; ++pc) {
        if (terminalIndex < 16 ? platform::terminal::ansiOf(pc) == terminalIndex
                               : platform::terminal::nearest256(pc) == terminalIndex) {
            return pc;
        }
    }
    return -1;
}

// Every difference between the two screens, as lines a failure prints; empty when they
// agree in every glyph, and in every colour of the rows above colouredRows.
std::string differences(const PtyTerminal& linux, const PtyTerminal& windows,
                        int colouredRows = 25) {
    std::string found;
    for (int row = 0; row < 25; ++row) {
        if (linux.row(row) != windows.row(row)) {
            found += "row " + std::to_string(row) + ":\n  linux:   " + linux.row(row) +
                     "\n  windows: " + windows.row(row) + "\n";
            continue;
        }
        for (int column = 0; column < 80 && row < colouredRows; ++column) {
            const CellColours a = linux.colours(row, column);
            const CellColours b = windows.colours(row, column);
            if (pcColourOf(a.foreground, true) != pcColourOf(b.foreground, true) ||
                pcColourOf(a.background, false) != pcColourOf(b.background, false)) {
                found += "colours at " + std::to_string(row) + "," + std::to_string(column) +
                         ": linux " + std::to_string(a.foreground) + "/" +
                         std::to_string(a.background) + ", windows " +
                         std::to_string(b.foreground) + "/" + std::to_string(b.background) + "\n";
                break;
            }
        }
    }
    return found;
}

// The same document packed both ways, each run in its own folder, where T writes.
class SideBySide {
  public:
    SideBySide(const std::string& document, const std::vector<std::string>& packOptions)
        : linuxProgram_(linuxFolder_.path() + "/doc"),
          windowsProgram_(windowsFolder_.path() + "/doc.exe") {
        pack(document, packOptions, linuxProgram_, {});
        pack(document, packOptions, windowsProgram_, {"--windows"});
        linux_.emplace(inFolder(linuxFolder_.path(), "exec ./doc"), 25, 80);
        windows_.emplace(
            inFolder(windowsFolder_.path(), "exec '" + wine + "' doc.exe"), 25, 80,
            std::vector<std::string>{"TERM=xterm-256color", "WINEPREFIX=" SELFDOC_WINE_PREFIX,
                                     "WINEDEBUG=-all", "HOME=" + homeFolder()});
    }

    void send(std::string_view keys) {
        linux_->send(keys);
        windows_->send(keys);
    }
    // Both show the text on the row; a failure names the one that does not.
    ::testing::AssertionResult bothShow(
        int row, std::string_view text,
        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        for (PtyTerminal* terminal : {&*linux_, &*windows_}) {
            const bool shown = terminal->waitFor(
                [&] { return terminal->row(row).find(text) != std::string::npos; }, timeout);
            if (!shown) {
                return ::testing::AssertionFailure()
                       << (terminal == &*linux_ ? "linux" : "windows") << " row " << row
                       << " never showed \"" << text << "\": " << terminal->row(row);
            }
        }
        return ::testing::AssertionSuccess();
    }
    // Both hold the text on some row.
    ::testing::AssertionResult bothHold(std::string_view text) {
        for (PtyTerminal* terminal : {&*linux_, &*windows_}) {
            if (!terminal->waitFor([&] { return terminal->holds(text); })) {
                return ::testing::AssertionFailure() << (terminal == &*linux_ ? "linux" : "windows")
                                                     << " never showed \"" << text << "\"";
            }
        }
        return ::testing::AssertionSuccess();
    }
    // Both screens, once neither has drawn anything for a while, are the same. A busy machine
    // may pause wine longer than the quiet time in the middle of a screen, so a difference
    // counts only once the screens have had a wait's time to come to agree.
    std::string differencesOnceQuiet() {
        const auto deadline =
            std::chrono::steady_clock::now() + scaledDeadline(std::chrono::seconds(10));
        std::string found;
        do {
            linux_->waitForQuiet(std::chrono::milliseconds(200));
            windows_->waitForQuiet(std::chrono::milliseconds(300));
            found = differences(*linux_, *windows_);
        } while (!found.empty() && std::chrono::steady_clock::now() < deadline);
        return found;
    }
    PtyTerminal& linux() { return *linux_; }
    PtyTerminal& windows() { return *windows_; }
    std::string linuxFile(const std::string& name) const {
        return contentOf(linuxFolder_.path() + "/" + name);
    }
    std::string windowsFile(const std::string& name) const {
        return contentOf(windowsFolder_.path() + "/" + name);
    }

  private:
    static std::vector<std::string> inFolder(const std::string& folder, const std::string& what) {
        return {"/bin/sh", "-c", "cd '" + folder + "' && " + what};
    }
    static std::string homeFolder() {
        const char* home = std::getenv("HOME");
        return home != nullptr ? home : "/tmp";
    }
    static void pack(const std::string& document, std::vector<std::string> options,
                     const std::string& output, const std::vector<std::string>& form) {
        std::vector<std::string> command = {selfdoc, "pack", document, "-o", output};
        command.insert(command.end(), options.begin(), options.end());
        command.insert(command.end(), form.begin(), form.end());
        const ProgramRun run = runProgram(command);
        if (run.exitCode != 0) {
            throw std::runtime_error("pack failed: " + run.err);
        }
    }

    TemporaryFolder linuxFolder_;
    TemporaryFolder windowsFolder_;
    std::string linuxProgram_;
    std::string windowsProgram_;
    std::optional<PtyTerminal> linux_;
    std::optional<PtyTerminal> windows_;
};

// The Row field after End and then PgUp: the last screen's top line, a page back.
std::string rowAfterEndAndPageUp(const std::string& document) {
    const std::string text = contentOf(document);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    char field[16];
    std::snprintf(field, sizeof field, "Row=%04d", lines - 23 + 1 - 23);
    return field;
}

TEST(WindowsProgram, TheTourShowsAsOnLinuxAfterTheSameKeys) {
    SideBySide both(examples + "tour.txt", {});
    const std::string pagedUp = rowAfterEndAndPageUp(examples + "tour.txt");
    ASSERT_TRUE(both.bothShow(24, "Row=0001,Col=001", std::chrono::seconds(60)));
    EXPECT_EQ(both.differencesOnceQuiet(), "");
    const struct {
        std::string_view keys;
        const char* status;
    } steps[] = {
        {sent::pageDown, "Row=0024"},    {sent::down, "Row=0025"}, {sent::right, "Col=021"},
        {sent::right, "Col=041"},        {sent::left, "Col=021"},  {sent::end, "Col=001"},
        {sent::pageUp, pagedUp.c_str()}, {sent::home, "Row=0001"},
    };
    for (const auto& step : steps) {
        both.send(step.keys);
        ASSERT_TRUE(both.bothShow(24, step.status));
        EXPECT_EQ(both.differencesOnceQuiet(), "") << "after " << step.status;
    }
    both.send("f");
    ASSERT_TRUE(both.bothShow(24, "Enter string:"));
    both.send("treasure\r");
    ASSERT_TRUE(both.linux().waitFor(
        [&] { return both.linux().row(24).find("Row=0001") == std::string::npos; }));
    ASSERT_TRUE(both.windows().waitFor(
        [&] { return both.windows().row(24).find("Row=0001") == std::string::npos; }));
    EXPECT_EQ(both.differencesOnceQuiet(), "") << "after a find";
    both.send(sent::f2);
    ASSERT_TRUE(both.bothShow(1, "Colours"));
    EXPECT_EQ(both.differencesOnceQuiet(), "") << "after a label jump";
}

TEST(WindowsProgram, TWritesTheSameFileAndEscLeavesTheSameScreen) {
    SideBySide both(examples + "tour.txt", {});
    ASSERT_TRUE(both.bothShow(24, "Row=0001,Col=001", std::chrono::seconds(60)));
    both.send(sent::pageDown);
    ASSERT_TRUE(both.bothShow(24, "Row=0024"));
    both.send("t");
    ASSERT_TRUE(both.bothShow(5, "ENTER:"));
    EXPECT_EQ(both.differencesOnceQuiet(), "") << "at the write prompt";
    both.send("out.txt\r");
    ASSERT_TRUE(both.bothShow(24, "Row=0024"));
    EXPECT_EQ(both.differencesOnceQuiet(), "") << "after the write";
    EXPECT_GT(both.linuxFile("out.txt").size(), 6000u);
    EXPECT_EQ(both.windowsFile("out.txt"), both.linuxFile("out.txt"));
    both.send(sent::esc);
    EXPECT_EQ(exitCodeOf(both.linux().waitForExit()), 0);
    EXPECT_EQ(exitCodeOf(both.windows().waitForExit(std::chrono::seconds(20))), 0);
    // Wine's terminal output shows light grey on a colour as its default colours when the
    // cell before had the same background (it resets both to change the foreground): the
    // row the viewer blanks in 17h at its end is compared by its text.
    EXPECT_EQ(differences(both.linux(), both.windows(), 24), "") << "after Esc";
    EXPECT_EQ(both.windows().row(24), std::string(80, ' '));
    EXPECT_EQ(both.windows().cursor(), both.linux().cursor());
}

// The presentation's timed show scrolls by itself and starts again at its menu.
TEST(WindowsProgram, ASlideLoopComesRoundAsOnLinux) {
    SideBySide both(examples + "presentation.txt", {"--slides"});
    ASSERT_TRUE(both.bothShow(24, "F1 slides", std::chrono::seconds(60)));
    EXPECT_EQ(both.differencesOnceQuiet(), "") << "at the menu";
    both.send(sent::f1);
    ASSERT_TRUE(both.bothShow(0, "Slide 1"));
    EXPECT_EQ(both.differencesOnceQuiet(), "") << "at the first slide's wait";
    both.send(" ");
    ASSERT_TRUE(both.bothShow(10, "There: the drawing"));
    EXPECT_EQ(both.differencesOnceQuiet(), "") << "after the wait";
    both.send(sent::f2);
    ASSERT_TRUE(both.bothShow(0, "The timed show"));
    ASSERT_TRUE(both.bothShow(0, "A worked example", std::chrono::seconds(60)));
    EXPECT_EQ(both.differencesOnceQuiet(), "") << "back at the menu";
    both.send(sent::f10);
    ASSERT_TRUE(both.bothShow(24, "F1 slides"));
    EXPECT_EQ(both.differencesOnceQuiet(), "") << "after F10";
}

// Every command case the emulated machine can give a real program: the command's output and
// the continue message where Linux shows them, in direct video too, then the view back.
TEST(WindowsProgram, CommandsShowAsOnLinux) {
    const TemporaryFolder folder;
    for (const CommandCase& c : commandCases()) {
        if (!c.startable) {
            continue;
        }
        const std::string document = folder.path() + "/commands.txt";
        std::ofstream(document, std::ios::binary) << commandDocument(c.line);
        SideBySide both(document, {});
        ASSERT_TRUE(both.bothShow(24, "Row=0001,Col=001", std::chrono::seconds(60))) << c.name;
        if (c.directVideo) {
            both.send("s");
        }
        both.send(sent::pageDown);
        if (c.messageRow) {
            ASSERT_TRUE(both.bothHold("Press any key")) << c.name;
            EXPECT_EQ(both.differencesOnceQuiet(), "") << c.name;
            both.send(" ");
        }
        ASSERT_TRUE(both.bothShow(24, "Row=0001")) << c.name;
        EXPECT_EQ(both.differencesOnceQuiet(), "") << c.name << ", back at the view";
    }
}

// The Windows program alone under wine, in a folder of its own.
class UnderWine : public ::testing::Test {
  protected:
    void pack(const std::string& text) {
        std::ofstream(path("doc.txt"), std::ios::binary) << text;
        const ProgramRun run = runProgram({selfdoc, "pack", "--windows", path("doc.txt")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    std::vector<std::string> environment() const {
        return {"TERM=xterm-256color", "WINEPREFIX=" SELFDOC_WINE_PREFIX, "WINEDEBUG=-all"};
    }
    PtyTerminal start() {
        return PtyTerminal(
            {"/bin/sh", "-c", "cd '" + folder_.path() + "' && exec '" + wine + "' doc.exe"}, 25, 80,
            environment());
    }
    // The first start of wine in a test may take a while.
    static bool started(PtyTerminal& terminal) {
        return terminal.waitFor(
            [&] { return terminal.row(24).find("Row=0001") != std::string::npos; },
            std::chrono::seconds(60));
    }
    std::string path(const std::string& name) const { return folder_.path() + "/" + name; }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // T with the name: true when the write failed and said so.
    bool writeRefused(PtyTerminal& terminal, const std::string& name) {
        // Esc at the prompt empties the field the last write left.
        terminal.send("t");
        EXPECT_TRUE(terminal.waitForText(5, "ENTER:"));
        terminal.send(sent::esc);
        EXPECT_TRUE(terminal.waitFor([&] { return !terminal.holds("ENTER:"); }));
        terminal.send("t");
        EXPECT_TRUE(terminal.waitForText(5, "ENTER:"));
        terminal.send(name + "\r");
        const bool refused = terminal.waitFor(
            [&] { return terminal.holds("could not be written there"); }, std::chrono::seconds(3));
        if (refused) {
            terminal.send(" ");
        }
        EXPECT_TRUE(terminal.waitForText(24, "Row=0001"));
        return refused;
    }

    TemporaryFolder folder_;
};

TEST_F(UnderWine, TReplacesAFileWholeAndRefusesFoldersAndDevices) {
    pack("first line\nsecond line\n");
    std::filesystem::create_directory(path("sub"));
    std::ofstream(path("old.txt")) << std::string(500, 'x');
    PtyTerminal terminal = start();
    ASSERT_TRUE(started(terminal));
    EXPECT_FALSE(writeRefused(terminal, "old.txt"));
    EXPECT_EQ(contentOf(path("old.txt")), "first line\r\nsecond line\r\n");
    EXPECT_TRUE(writeRefused(terminal, "sub"));
    EXPECT_TRUE(writeRefused(terminal, "NUL"));
    EXPECT_TRUE(writeRefused(terminal, "sub\\con.txt"));
    EXPECT_FALSE(writeRefused(terminal, "new.txt"));
    EXPECT_EQ(contentOf(path("new.txt")), "first line\r\nsecond line\r\n");
    // Nothing is left behind: no temporary file beside the ones written.
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"doc.exe", "doc.txt", "new.txt", "old.txt", "sub"}));
    terminal.send(sent::esc);
    EXPECT_EQ(exitCodeOf(terminal.waitForExit(std::chrono::seconds(20))), 0);
}

// The program carries the document: T refuses its own file by every name Windows takes for
// it, and leaves it byte for byte, with nothing beside it.
TEST_F(UnderWine, TRefusesTheProgramsOwnFileByEveryName) {
    pack("first line\nsecond line\n");
    const std::string program = contentOf(path("doc.exe"));
    PtyTerminal terminal = start();
    ASSERT_TRUE(started(terminal));
    for (const char* name : {"doc.exe", "doc.exe.", "DOC.EXE", ".\\doc.exe"}) {
        EXPECT_TRUE(writeRefused(terminal, name)) << name;
    }
    EXPECT_FALSE(writeRefused(terminal, "copy.exe"));  // another name: written as before
    EXPECT_EQ(contentOf(path("copy.exe")), "first line\r\nsecond line\r\n");
    EXPECT_TRUE(contentOf(path("doc.exe")) == program);
    EXPECT_EQ(entries(), (std::vector<std::string>{"copy.exe", "doc.exe", "doc.txt"}));
    terminal.send(sent::esc);
    EXPECT_EQ(exitCodeOf(terminal.waitForExit(std::chrono::seconds(20))), 0);
}

TEST_F(UnderWine, ACommandRunsThroughCmdExe) {
    pack("menu\n~/X{echo ran>ran.txt}\n");
    PtyTerminal terminal = start();
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("Press any key"); },
                                 std::chrono::seconds(60)));
    EXPECT_EQ(contentOf(path("ran.txt")), "ran\r\n");
    terminal.send(" ");
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("Press any key"); }));
    terminal.signal(SIGTERM);
    terminal.waitForExit(std::chrono::seconds(20));
}

TEST_F(UnderWine, CtrlCEndsTheProgramWithTheConsoleGivenBack) {
    pack("some text\n");
    PtyTerminal terminal = start();
    ASSERT_TRUE(started(terminal));
    terminal.send("\x03");
    EXPECT_TRUE(terminal.waitForExit(std::chrono::seconds(20)));
    EXPECT_TRUE(canonical(terminal.modes()));
}

// The window's size comes from a file the test writes (tests/windows/console_resize_main.cpp).
TEST_F(UnderWine, ASmallWindowShowsTheNoticeUntilItIsLargeEnough) {
    const auto resize = [&](const char* size) { std::ofstream(path("size.txt")) << size; };
    const std::vector<std::string> command = {
        "/bin/sh", "-c",
        "cd '" + folder_.path() + "' && exec '" + wine + "' '" SELFDOC_CONSOLE_RESIZE "' size.txt"};
    resize("10 40");
    {
        PtyTerminal before(command, 25, 80, environment());
        // The notice is wrapped to the window's 40 columns.
        ASSERT_TRUE(before.waitFor([&] { return before.holds("this one is 40x10."); },
                                   std::chrono::seconds(60)));
        EXPECT_EQ(before.row(0).substr(0, 34), "selfdoc needs a window of at least");
        EXPECT_TRUE(before.holds("Make it larger, or press Esc or q to"));
        before.send("q");
        EXPECT_EQ(exitCodeOf(before.waitForExit(std::chrono::seconds(20))), 0);
    }
    resize("25 80");
    PtyTerminal terminal(command, 25, 80, environment());
    ASSERT_TRUE(started(terminal));
    resize("24 100");
    // Nothing wakes the viewer's wait but a key; the notice drops it, as every key it meets.
    terminal.send(sent::down);
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("this one is 100x24."); }));
    EXPECT_TRUE(terminal.holds("Make it larger, or press Esc or q to leave."));
    resize("30 90");
    ASSERT_TRUE(terminal.waitFor(
        [&] { return !terminal.holds("this one is") && terminal.holds("Row=0001"); }));
    EXPECT_NE(terminal.row(0).find("Resized"), std::string::npos);
    EXPECT_EQ(terminal.row(1).substr(0, 6), "line 1");
    terminal.send(sent::esc);
    EXPECT_EQ(exitCodeOf(terminal.waitForExit(std::chrono::seconds(20))), 0);
}

// The program reads its document in front of the signature's certificate table.
TEST_F(UnderWine, ASignedProgramShowsItsDocument) {
    pack("signed text\n");
    const ProgramRun key = runProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                       "-days", "2", "-subj", "/CN=selfdoc test", "-keyout",
                                       path("key.pem"), "-out", path("cert.pem")});
    ASSERT_EQ(key.exitCode, 0) << key.err;
    const ProgramRun signing =
        runProgram({"osslsigncode", "sign", "-certs", path("cert.pem"), "-key", path("key.pem"),
                    "-in", path("doc.exe"), "-out", path("signed.exe")});
    ASSERT_EQ(signing.exitCode, 0) << signing.out << signing.err;
    std::filesystem::rename(path("signed.exe"), path("doc.exe"));
    PtyTerminal terminal = start();
    ASSERT_TRUE(started(terminal));
    EXPECT_EQ(terminal.row(1).substr(0, 11), "signed text");
    terminal.send(sent::esc);
    EXPECT_EQ(exitCodeOf(terminal.waitForExit(std::chrono::seconds(20))), 0);
}

TEST_F(UnderWine, IntoAPipeTheTextIsWrittenPlain) {
    pack("~1Ecoloured~1F text\nline two\n");
    const std::string prefix = std::string("WINEPREFIX=") + SELFDOC_WINE_PREFIX;
    const ProgramRun run =
        runProgram({"/usr/bin/env", prefix, "WINEDEBUG=-all", wine, path("doc.exe")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const ProgramRun linux = runProgram({selfdoc, "view", path("doc.txt")});
    EXPECT_EQ(run.out, linux.out);
}

// Into a file that cannot take it the program says so, with the system's reason, and fails.
TEST_F(UnderWine, IntoAFullDiskItSaysSoAndFails) {
    pack("text\n");
    const ProgramRun run =
        runProgram({"/bin/sh", "-c",
                    "WINEPREFIX='" SELFDOC_WINE_PREFIX "' WINEDEBUG=-all exec '" + wine + "' '" +
                        path("doc.exe") + "' >/dev/full"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err.rfind("selfdoc: cannot write to standard output: ", 0), 0u) << run.err;
}

}  // namespace
}  // namespace selfdoc::testing
