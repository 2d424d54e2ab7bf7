// What the commands that write a file (pack, unpack, convert, export) may write over, the
// modes of what they write, and the names they can write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "e2e/run_program.h"
#include "support/files.h"
#include "support/folder_test.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;
const std::string selfdoc = SELFDOC_BINARY;

class Outputs : public FolderTest {
  protected:
    // The command run in the folder by the shell under the umask.
    ProgramRun runUnder(const std::string& umask, const std::string& command) const {
        return runProgram({"/bin/sh", "-c", "umask " + umask + " && exec " + command},
                          folder_.string());
    }
    mode_t modeOf(const std::string& name) const {
        struct stat status {};
        ::stat(path(name).c_str(), &status);
        return status.st_mode & 07777;
    }
};

// No command writes over its own input, by any name, even when forced: the same name, the
// name with "./", a hard link and a symbolic link to it are all the input.
TEST_F(Outputs, NoCommandWritesOverItsOwnInput) {
    file("notes.txt", "notes\n");
    file("notes.md", "# Notes\n");
    ASSERT_EQ(runProgram({selfdoc, "pack", path("notes.txt")}).exitCode, 0);
    fs::create_hard_link(path("notes"), path("hard"));
    fs::create_symlink("notes", path("soft"));
    fs::create_hard_link(path("notes.md"), path("hard.md"));
    const std::vector<std::string> cases[] = {
        {"unpack", "notes", "-o", "notes"},
        {"unpack", "./notes", "-o", "notes"},
        {"unpack", "notes", "-o", "hard", "--force"},
        {"unpack", "notes", "-o", "soft", "--force"},
        {"pack", "notes.txt", "-o", "./notes.txt", "--force"},
        {"convert", "notes.md", "-o", "hard.md", "--force"},
        {"export", "notes", "-o", "soft", "--format", "txt", "--force"},
    };
    const std::string program = contentOf(path("notes"));
    for (const auto& arguments : cases) {
        std::vector<std::string> command{selfdoc};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const ProgramRun run = runProgram(command, folder_.string());
        EXPECT_EQ(run.exitCode, 2) << arguments[0] << " " << arguments[3];
        EXPECT_NE(run.err.find(": is the input itself"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(contentOf(path("notes")) == program);  // not printed: it is large
    EXPECT_EQ(contentOf(path("notes.txt")), "notes\n");
    EXPECT_EQ(contentOf(path("notes.md")), "# Notes\n");
    EXPECT_TRUE(fs::is_symlink(path("soft")));
}

// unpack writes its text over a text, and over a program, a packed document or a page only
// when forced.
TEST_F(Outputs, UnpackReplacesAProgramOrADocumentOnlyWhenForced) {
    file("notes.txt", "notes\n");
    ASSERT_EQ(runProgram({selfdoc, "pack", path("notes.txt")}).exitCode, 0);
    ASSERT_EQ(runProgram({selfdoc, "pack", "--dos", path("notes.txt")}).exitCode, 0);
    fs::copy_file("/bin/ls", path("ls-copy"));
    fs::copy_file(path("notes"), path("other"));
    const struct {
        const char* name;
        bool replaced;  // without --force
    } cases[] = {
        {"ls-copy", false},
        {"other", false},      // a program; a packed document
        {"notes.EXE", false},  // a DOS document
        {"notes.txt", true},   // a text
    };
    for (const auto& c : cases) {
        const std::string before = contentOf(path(c.name));
        const ProgramRun run = runProgram({selfdoc, "unpack", path("notes"), "-o", path(c.name)});
        if (c.replaced) {
            EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
            EXPECT_EQ(contentOf(path(c.name)), "notes\r\n") << c.name;
            continue;
        }
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_EQ(run.err, "selfdoc: " + path(c.name) +
                               ": exists and is not a text (it is a program, a packed document "
                               "or a page); use --force to replace it\n");
        EXPECT_TRUE(contentOf(path(c.name)) == before) << c.name;  // not printed: it is large
        const ProgramRun forced =
            runProgram({selfdoc, "unpack", path("notes"), "-o", path(c.name), "--force"});
        EXPECT_EQ(forced.exitCode, 0) << c.name << ": " << forced.err;
        EXPECT_EQ(contentOf(path(c.name)), "notes\r\n") << c.name;
    }
}

// A new file takes the umask as any program's new file does (a program 0777 less it, any
// other file 0666 less it); a file written over keeps its mode.
TEST_F(Outputs, NewFilesTakeTheUmaskAndReplacedOnesKeepTheirMode) {
    file("notes.txt", "notes\n");
    const struct {
        const char* command;
        const char* output;
        mode_t mode;  // under umask 077
    } cases[] = {
        {"pack notes.txt", "notes", 0700},
        {"pack --dos notes.txt", "notes.EXE", 0600},
        {"unpack notes -o unpacked.txt", "unpacked.txt", 0600},
        {"export notes -o screen.txt", "screen.txt", 0600},
        {"export notes -o screen.png", "screen.png", 0600},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runUnder("077", selfdoc + " " + c.command);
        ASSERT_EQ(run.exitCode, 0) << c.command << ": " << run.err;
        EXPECT_EQ(modeOf(c.output), c.mode) << c.command;
    }
    // Written over under another umask, each keeps the mode it has.
    fs::permissions(path("notes"), fs::perms(0750));
    fs::permissions(path("screen.txt"), fs::perms(0640));
    for (const auto& c : cases) {
        const ProgramRun run = runUnder("000", selfdoc + " " + c.command);
        ASSERT_EQ(run.exitCode, 0) << c.command << ": " << run.err;
    }
    EXPECT_EQ(modeOf("notes"), 0750u);
    EXPECT_EQ(modeOf("notes.EXE"), 0600u);
    EXPECT_EQ(modeOf("screen.txt"), 0640u);
    EXPECT_EQ(modeOf("unpacked.txt"), 0600u);
}

// A name as long as the file system takes (255 bytes) is written, and written over.
TEST_F(Outputs, ANameAsLongAsTheFileSystemTakesIsWritten) {
    const std::string program(255, 'p');
    const std::string text(255, 't');
    file("notes.txt", "notes\n");
    for (int time = 0; time < 2; ++time) {
        const ProgramRun packed =
            runProgram({selfdoc, "pack", path("notes.txt"), "-o", path(program)});
        EXPECT_EQ(packed.exitCode, 0) << packed.err;
        const ProgramRun unpacked =
            runProgram({selfdoc, "unpack", path(program), "-o", path(text)});
        EXPECT_EQ(unpacked.exitCode, 0) << unpacked.err;
    }
    EXPECT_EQ(contentOf(path(text)), "notes\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"notes.txt", program, text}));
}

}  // namespace
}  // namespace selfdoc::testing
