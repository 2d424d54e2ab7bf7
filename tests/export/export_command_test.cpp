// selfdoc export run as a user runs it: the files it writes, what it replaces, and what it
// refuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "e2e/run_program.h"
#include "support/files.h"
#include "support/fixtures.h"
#include "support/folder_test.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;
// Each test starts the built program as a child process in the test's folder, then judges it by
// exit code, error text, the files' first bytes and the list of folder entries. That list is
// compared whole, so a leftover temporary file fails a test as surely as a missing output. Most
// tests wait for the program to finish. Those on signals and size limits start it in the
// background, and must collect its status before they look at the folder.
const std::string selfdoc = SELFDOC_BINARY;

// run returns once the program has ended, with its exit code and output. startExport returns at
// once, so its caller has to reap the process with waitForChild.
class ExportCommand : public FolderTest {
  protected:
    ProgramRun run(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {selfdoc, "export"});
        return runProgram(arguments, folder_.string());
    }

    // selfdoc export started in the folder, without a core dump, and within the file size
    // limit when one is given; its process.
    pid_t startExport(std::vector<std::string> arguments,
                      std::optional<rlim_t> fileSizeLimit = std::nullopt) const {
        arguments.insert(arguments.begin(), {selfdoc, "export"});
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Set in the child only, so the test program keeps its own limits, while the exported
            // program inherits these through exec. The default action of SIGXFSZ would otherwise
            // dump core.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            if (fileSizeLimit) {
                const rlimit size{*fileSizeLimit, *fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &size);
            }
            // _exit ends the forked copy without running the test program's exit handlers or
            // flushing its copied buffers.
            if (::chdir(folder_.c_str()) != 0) {
                ::_exit(127);
            }
            execCommand(arguments);
        }
        // This is -1 when the fork failed. Callers check for more than 0 first, since kill with -1
        // would signal every process the user may signal.
        return pid;
    }

    // Whether something beside the input has appeared in the folder within the time.
    bool somethingBeside(const std::string& input) const {
        // The steady clock keeps the 30 seconds right even if the system time is changed
        // meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (entries() == std::vector<std::string>{input}) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

// An auto-scroll that goes back to the top at the end and starts again, for ever.
std::string loopingShow() {
    // With the title, 60 lines come before the jump back, more than a screen holds, so there is
    // something to scroll.
    std::string text = "~/H{The show}~/S\n";
    for (int line = 1; line < 60; ++line) {
        text += "line " + std::to_string(line) + "\n";
    }
    return text + "~/Z\n";
}

TEST_F(ExportCommand, EachExtensionGivesItsFormat) {
    const std::string input = file("doc.txt", "Hello\n");
    // Each file is known by its first bytes, not its name. The upper-case a.GIF shows that the
    // extension's case does not matter.
    const struct {
        const char* name;
        std::string start;
    } cases[] = {{"a.png", "\x89PNG"}, {"a.svg", "<svg"},  {"a.pdf", "%PDF-"},
                 {"a.txt", "       "}, {"a.ans", "\x1B["}, {"a.cast", "{\"version\": 2"},
                 {"a.GIF", "GIF89a"}};
    for (const auto& c : cases) {
        const ProgramRun result = run({input, "-o", path(c.name)});
        EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
        EXPECT_TRUE(contentOf(path(c.name)).starts_with(c.start)) << c.name;
    }
    // The extension .out names no format, so --format alone has to decide.
    const ProgramRun forced = run({input, "-o", path("picture.out"), "--format", "png"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_TRUE(contentOf(path("picture.out")).starts_with("\x89PNG"));
}

TEST_F(ExportCommand, AnExistingFileIsReplacedOnlyWhenItIsOfTheFormat) {
    const std::string input = file("doc.txt", "Hello\n");
    // The name ends in .png but the content lacks the PNG signature, so the refusal must come from
    // reading the file.
    file("notes.png", "my own notes");
    const ProgramRun refused = run({input, "-o", path("notes.png")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "selfdoc: " + path("notes.png") +
                               ": exists and is not a png file; use --force to replace it\n");
    EXPECT_EQ(contentOf(path("notes.png")), "my own notes");

    // The first run creates the picture and the second must replace it without --force, because it
    // now finds a PNG there.
    ASSERT_EQ(run({input, "-o", path("screen.png")}).exitCode, 0);
    file("doc.txt", "Changed\n");
    ASSERT_EQ(run({input, "-o", path("screen.png")}).exitCode, 0) << "an earlier export";
    ASSERT_EQ(run({input, "-o", path("screen.txt")}).exitCode, 0);
    EXPECT_NE(contentOf(path("screen.txt")).find("\nChanged\n"), std::string::npos);
    file("long.txt", std::string(30, '\n'));
    EXPECT_EQ(run({input, "-o", path("long.txt")}).exitCode, 2) << "more rows than a screen";

    EXPECT_EQ(run({input, "-o", path("notes.png"), "--force"}).exitCode, 0);
    EXPECT_TRUE(contentOf(path("notes.png")).starts_with("\x89PNG"));
    // --force lifts the check on the format, but not the protection of the input, whose content
    // must stay as it was.
    EXPECT_EQ(run({input, "-o", path("doc.txt"), "--force"}).exitCode, 2) << "the input itself";
    EXPECT_EQ(contentOf(path("doc.txt")), "Changed\n");
}

TEST_F(ExportCommand, BadInputGetsWhatViewGives) {
    // A missing file and a folder given as a file. The expected result is taken from view itself,
    // so the two commands cannot drift apart in code or wording.
    for (const std::string& input : {path("missing.txt"), folder_.string()}) {
        const ProgramRun viewed = runProgram({selfdoc, "view", input}, folder_.string());
        const ProgramRun exported = run({input, "-o", path("a.png")});
        EXPECT_EQ(exported.exitCode, viewed.exitCode) << input;
        EXPECT_EQ(exported.err, viewed.err) << input;
    }
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(ExportCommand, AFailedExportLeavesNoFile) {
    const std::string input = file("doc.txt", "Hello\n");
    fs::create_directory(folder_ / "sub");
    // Without write permission no file can be created in the folder, not even a temporary one.
    fs::permissions(folder_ / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramRun result = run({input, "-o", path("sub/a.png")});
    // Given back before any check, so that the folder can be cleaned up whatever the result.
    fs::permissions(folder_ / "sub", fs::perms::owner_all);
    // Root is not held back by permission bits, so for root the export may succeed and leave its
    // file.
    if (::geteuid() != 0) {
        EXPECT_EQ(result.exitCode, 1);
    }
    EXPECT_EQ(run({input, "-o", path("nowhere/a.png")}).exitCode, 1);
    EXPECT_EQ(entries(), (std::vector<std::string>{"doc.txt", "sub"}));
    EXPECT_TRUE(fs::is_empty(folder_ / "sub") || ::geteuid() == 0);
}

TEST_F(ExportCommand, EveryScreenGoesToNumberedFilesOrOnePdf) {
    std::string text;
    for (int line = 1; line <= 30; ++line) {
        text += "line " + std::to_string(line) + "\n";
    }
    const std::string input = file("doc.txt", text);
    ASSERT_EQ(run({input, "--all", "-o", path("s.txt")}).exitCode, 0);
    EXPECT_EQ(entries(), (std::vector<std::string>{"doc.txt", "s-01.txt", "s-02.txt"}));
    EXPECT_NE(contentOf(path("s-02.txt")).find("\nline 8\n"), std::string::npos);
    ASSERT_EQ(run({input, "--all", "-o", path("all.pdf")}).exitCode, 0);
    // pdfinfo must be installed; the spaces after the label are its own column padding.
    EXPECT_NE(runProgram({"pdfinfo", path("all.pdf")}).out.find("Pages:           2"),
              std::string::npos);
    // A document that ends before any screen waits still has the screen it left.
    for (const char* content : {"", "bye~/Z\n"}) {
        const std::string ending = file("ending.txt", content);
        // The second round finds the first round's PDF under the same name and replaces it without
        // --force, as it is of the format.
        ASSERT_EQ(run({ending, "--all", "-o", path("ending.pdf")}).exitCode, 0) << content;
        EXPECT_NE(runProgram({"pdfinfo", path("ending.pdf")}).out.find("Pages:           1"),
                  std::string::npos)
            << content;
    }
}

// A wait, colours and an auto-scroll that the clock stops: each kind of change a recording
// holds, and its end after the last change.
std::string recordedShow() {
    std::string text = "~1EA recorded show~07 waits~/W, then scrolls~/S\n";
    for (int line = 1; line < 40; ++line) {
        text += (line % 7 == 0 ? "~1Bline " : "line ") + std::to_string(line) + "~07\n";
    }
    return text;
}

TEST_F(ExportCommand, ARecordingGivesTheBytesItGaveWhenItWasMadeInMemory) {
    const std::string input = file("show.txt", recordedShow());
    for (const char* name : {"recording.cast", "recording.gif"}) {
        const ProgramRun result =
            run({input, "-o", path(name), "--duration", "6", "--wait-key", "1"});
        ASSERT_EQ(result.exitCode, 0) << name << ": " << result.err;
        // The comparison is byte for byte, so any change in timing, colours or encoding shows
        // here, and the output must not depend on when or where it is made.
        expectFixture(name, bytesOf(contentOf(path(name))));
    }
}

TEST_F(ExportCommand, ASignalDuringARecordingLeavesNoFile) {
    const std::string input = file("show.txt", loopingShow());
    // The rounds share one folder. The check at the end of each also gives the next its start,
    // since somethingBeside needs the input to be alone.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // An hour of large pictures: the show is still running when the signal comes.
        const pid_t pid =
            startExport({input, "-o", path("show.gif"), "--scale", "8", "--duration", "3600"});
        ASSERT_GT(pid, 0);
        // A signal sent before the temporary file exists would prove nothing about its removal. If
        // none appears, SIGKILL ends the child, so that a failing test leaves no process running.
        const bool started = somethingBeside("show.txt");
        ::kill(pid, started ? signal : SIGKILL);
        const auto status = waitForChild(pid, std::chrono::seconds(30));
        ASSERT_TRUE(started) << "no temporary file beside the target";
        ASSERT_TRUE(status);
        // The process must die of the signal itself, not exit with a code, so that its parent can
        // see it was interrupted.
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << signal;
        EXPECT_EQ(entries(), std::vector<std::string>{"show.txt"}) << signal;
    }
}

TEST_F(ExportCommand, ARecordingPastTheFileSizeLimitLeavesNoFile) {
    const std::string input = file("show.txt", loopingShow());
    // An hour's cast is some 700 KB.
    const pid_t pid =
        startExport({input, "-o", path("show.cast"), "--duration", "3600"}, rlim_t{64} * 1024);
    ASSERT_GT(pid, 0);
    const auto status = waitForChild(pid, std::chrono::seconds(30));
    ASSERT_TRUE(status);
    // The limit is 65536 bytes, far less than the cast needs. The kernel raises SIGXFSZ at the
    // write that would pass it, and the process must still end by that signal after its file is
    // gone.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGXFSZ);
    EXPECT_EQ(entries(), std::vector<std::string>{"show.txt"});
}

TEST_F(ExportCommand, TheCommandLineIsChecked) {
    const std::string input = file("doc.txt", "Hello\n");
    // Each row breaks one rule, and its message has to appear somewhere in the error text. Scale 9
    // is one past the top of the range, and duration 0 is the bound that is itself excluded.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{input, "-o", "a.bmp"}, "the name's extension is no format"},
        {{input, "-o", "a.png", "--format", "jpeg"}, "'jpeg' is no format"},
        {{input, "-o", "a.png", "--scale", "9"}, "--scale: from 1 to 8"},
        {{input, "-o", "a.png", "--keys", "PgDn Nope"}, "'Nope' names no key"},
        {{input, "-o", "a.png", "--duration", "5"}, "--duration is for recordings"},
        {{input, "-o", "a.cast", "--all"}, "is one run"},
        {{input, "-o", "a.gif", "--duration", "0"}, "--duration: more than 0"},
        {{input, "-o", "a.png", "--all", "--keys", "PgDn"}, "--keys chooses one screen"},
    };
    for (const auto& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // The refusals must come before any output is created, even where the name given is a valid
    // one such as a.png.
    EXPECT_EQ(entries(), std::vector<std::string>{"doc.txt"});
}

}  // namespace
}  // namespace selfdoc::testing
