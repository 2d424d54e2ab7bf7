// Markdown on the command line: convert, and every command that reads a document taking a
// .md file (or any file with --markdown) as Markdown, with findings at the author's lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "e2e/run_program.h"
#include "support/folder_test.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;
// Runs the built selfdoc program on small Markdown files and judges it by its exit code, its two
// output streams and the files it leaves. Several tests share one source text, so the same finding
// is expected at the same line and column from check, which prints it on standard output, and from
// pack, which prints it on standard error. Packed results are read back with unpack and info, and
// converted ones as files.
const std::string selfdoc = SELFDOC_BINARY;

class MarkdownCommand : public FolderTest {};

const std::string notes =
    "# Notes\n"
    "\n"
    "Some ~ text.\n"
    "\n"
    "## Part\n"
    "\n"
    "```selfdoc\n"
    "say ~/K here\n"
    "```\n";

TEST_F(MarkdownCommand, CheckNamesTheMarkdownLineAndColumn) {
    const std::string md = file("notes.md", notes);
    const ProgramRun run = runProgram({selfdoc, "check", md});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(md + ":8:5: warning: \"~/K\" is no command"), std::string::npos)
        << run.out;
}

TEST_F(MarkdownCommand, MarkdownForcesAnyName) {
    const std::string txt = file("notes.txt", notes);
    EXPECT_EQ(
        runProgram({selfdoc, "check", "--markdown", txt}).out.find(":8:5:") != std::string::npos,
        true);
    const ProgramRun info = runProgram({selfdoc, "info", "--markdown", txt});
    EXPECT_NE(info.out.find("title: Notes"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("form: Markdown file"), std::string::npos) << info.out;
    // Without the option the same file is plain text, so the form reported above comes from
    // --markdown and not from the content.
    EXPECT_NE(runProgram({selfdoc, "info", txt}).out.find("form: text file"), std::string::npos);
}

TEST_F(MarkdownCommand, PackNamesTheMarkdownLineAndStoresTheConversion) {
    const std::string md = file("notes.md", notes);
    const ProgramRun pack = runProgram({selfdoc, "pack", md, "-o", path("notes")});
    EXPECT_EQ(pack.exitCode, 0) << pack.err;
    EXPECT_NE(pack.err.find(md + ":8:5: warning:"), std::string::npos) << pack.err;
    const ProgramRun shown = runProgram({selfdoc, "unpack", path("notes")});
    // A tilde begins a command in the stored markup, so the conversion doubles the one the author
    // wrote; view shows it as one again.
    EXPECT_NE(shown.out.find("Some ~~ text."), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("~#1~1EPart~1F"), std::string::npos) << shown.out;
    EXPECT_NE(runProgram({selfdoc, "info", path("notes")}).out.find("title: Notes"),
              std::string::npos);
    EXPECT_EQ(runProgram({selfdoc, "pack", md, "--title", "Other", "-o", path("other")}).exitCode,
              0);
    EXPECT_NE(runProgram({selfdoc, "info", path("other")}).out.find("title: Other"),
              std::string::npos);
}

TEST_F(MarkdownCommand, PackRefusesWhatNoDocumentHolds) {
    // In code page 437 this glyph has the byte 0Ah, the line feed, so no stored line can hold it.
    // It follows the six columns of "smile ", hence 3:7.
    const std::string md = file("bad.md", "# T\n\nsmile \xE2\x97\x99\n");
    const ProgramRun pack = runProgram({selfdoc, "pack", md, "-o", path("bad")});
    EXPECT_EQ(pack.exitCode, 1);
    EXPECT_NE(pack.err.find(md + ":3:7: error: U+25D9"), std::string::npos) << pack.err;
    EXPECT_FALSE(fs::exists(path("bad")));
}

TEST_F(MarkdownCommand, ConvertWritesUtf8MarkupWithTheTitle) {
    const std::string md = file("notes.md", "# Caf\xC3\xA9\n\n- item\n");
    const ProgramRun run = runProgram({selfdoc, "convert", md});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string text = contentOf(path("notes.txt"));
    // The title is centred in 80 columns by characters, not bytes: Café is four characters in five
    // UTF-8 bytes, and (80 - 4) / 2 gives 38 spaces.
    EXPECT_TRUE(text.starts_with("~/H{" + std::string(38, ' ') + "Caf\xC3\xA9}")) << text;
    EXPECT_NE(text.find("\xE2\x96\xA0 item\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // The text packs as it is, and shows what the Markdown showed.
    EXPECT_EQ(runProgram({selfdoc, "check", path("notes.txt")}).exitCode, 0);
}

TEST_F(MarkdownCommand, ConvertReplacesAFileOnlyWhenForced) {
    const std::string md = file("notes.md", "text\n");
    const std::string kept = file("notes.txt", "the author's own\n");
    const ProgramRun refused = runProgram({selfdoc, "convert", md});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("use --force"), std::string::npos) << refused.err;
    EXPECT_EQ(contentOf(kept), "the author's own\n");
    EXPECT_EQ(runProgram({selfdoc, "convert", "--force", md}).exitCode, 0);
    EXPECT_EQ(contentOf(kept).substr(0, 4), "text");
    // With "-" the text goes to standard output, so the notes.txt already there needs no --force.
    EXPECT_EQ(runProgram({selfdoc, "convert", md, "-o", "-"}).out.substr(0, 4), "text");
}

TEST_F(MarkdownCommand, ViewIntoAPipeShowsTheConvertedText) {
    const std::string md = file("notes.md", notes);
    const ProgramRun run = runProgram({selfdoc, "view", md});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("Notes\n\nSome ~ text.")) << run.out;
}

}  // namespace
}  // namespace selfdoc::testing
