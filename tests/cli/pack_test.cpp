// selfdoc pack, unpack and info, run as a user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "e2e/pty_terminal.h"
#include "e2e/run_program.h"
#include "e2e/terminal_checks.h"
#include "image/build_image.h"
#include "image/packed_executable.h"
#include "platform/browser/browser_machine.h"
#include "platform/version.h"
#include "support/files.h"
#include "support/folder_test.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;
// Runs selfdoc pack in its three output forms, an executable, a DOS program and a web page, and
// reads each result back with unpack, info or view, or runs it as a program. The stored text is
// code page 437 with CRLF line ends, while the UTF-8 outputs have LF, so expected strings differ
// by the command that made them. Refusals are checked by exit code, by message and by what is left
// in the test folder. Damaged files are made from good ones by changing or dropping a byte.
const std::string selfdoc = SELFDOC_BINARY;

class Pack : public FolderTest {};

// Every case packs doc.txt to doc, so from the second case on pack also has to replace the
// document of the case before; a failure there stops the test at the ASSERT.
TEST_F(Pack, PackThenUnpackGivesTheStoredTextByteForByte) {
    const struct {
        const char* name;
        std::string input;
        // The bytes unpack gives without --utf-8. A tab becomes spaces up to the next multiple of
        // eight, counting only what takes up a column: after "a" that is seven spaces to column 8,
        // and after "b", at column 9, seven more to 16, since ~/H{x} counts for nothing. A last
        // line without an end gets one, but an empty text stays empty. C9 CD BB is not valid UTF-8
        // and so is kept as code page 437.
        std::string stored;
    } cases[] = {
        {"lf", "a\nb\n", "a\r\nb\r\n"},
        {"crlf", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"cr", "a\rb\r", "a\r\nb\r\n"},
        {"no final end", "a\nb", "a\r\nb\r\n"},
        {"bom", "\xEF\xBB\xBFhi\n", "hi\r\n"},
        {"tabs after codes", "~4Ea\tb~/H{x}\tc\n", "~4Ea       b~/H{x}       c\r\n"},
        {"utf-8 box drawing", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n", "\xC9\xCD\xBB\r\n"},
        {"code page 437 bytes", "\xC9\xCD\xBB\n", "\xC9\xCD\xBB\r\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        const std::string input = file("doc.txt", c.input);
        const ProgramRun packed = runProgram({selfdoc, "pack", input});
        ASSERT_EQ(packed.exitCode, 0) << c.name << ": " << packed.err;
        // The result is to be run as a program itself, so it needs its execute bits.
        EXPECT_EQ(fs::status(path("doc")).permissions() & fs::perms::all, fs::perms(0755))
            << c.name;
        const ProgramRun unpacked = runProgram({selfdoc, "unpack", path("doc")});
        EXPECT_EQ(unpacked.exitCode, 0) << c.name;
        EXPECT_EQ(unpacked.out, c.stored) << c.name;
    }
}

TEST_F(Pack, UnpackConvertsToUtf8AndWritesAFile) {
    runProgram({selfdoc, "pack", file("box.txt", "\xE2\x95\x94 x\n"), "-o", path("box")});
    // --utf-8 changes the line ends as well as the characters: the stored CRLF comes out as LF,
    // while the plain unpack below keeps both bytes.
    EXPECT_EQ(runProgram({selfdoc, "unpack", "--utf-8", path("box")}).out, "\xE2\x95\x94 x\n");
    EXPECT_EQ(runProgram({selfdoc, "unpack", path("box"), "-o", path("out.txt")}).exitCode, 0);
    std::ifstream out(path("out.txt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), "\xC9 x\r\n");
    const ProgramRun info = runProgram({selfdoc, "info", path("box")});
    // The five bytes are the stored ones: C9h, a space, x, CR and LF.
    EXPECT_EQ(info.out, "title: box\nlines: 1\ntext: 5 bytes\nform: self-displaying executable\n");
}

// The pipe, unpack --utf-8, the page's download as .txt and info convert the same bytes the
// same way: the glyph of every byte, control bytes and 7Fh included, and LF line ends.
TEST_F(Pack, EveryUtf8OutputConvertsTheSameBytesAlike) {
    std::string controls;  // 01h to 1Fh, but the line ends
    for (int byte = 0x01; byte < 0x20; ++byte) {
        if (byte != '\n' && byte != '\r') {
            controls.push_back(static_cast<char>(byte));
        }
    }
    std::string upper;
    // The counter is an int so that it can pass FFh and end the loop; an unsigned char would wrap
    // to 0 and never stop.
    for (int byte = 0x7F; byte <= 0xFF; ++byte) {
        upper.push_back(static_cast<char>(byte));
    }
    const std::string source = file("all.txt", controls + " ASCII }\n" + upper + "\nend\n");
    // The encoding is named so that the bytes are not left to detection, and --keep-tabs keeps 09h
    // from becoming spaces. The same control bytes serve as the title, which lets info be compared
    // with the text's first line further down.
    ASSERT_EQ(runProgram({selfdoc, "pack", "--encoding", "cp437", "--keep-tabs", "--title",
                          controls, source, "-o", path("all")})
                  .exitCode,
              0);
    const std::string stored = runProgram({selfdoc, "unpack", path("all")}).out;
    // The comparisons below mean something only if every byte went into the document unchanged, so
    // this stops the test when one did not.
    ASSERT_EQ(stored, controls + " ASCII }\r\n" + upper + "\r\nend\r\n");

    const std::string unpacked = runProgram({selfdoc, "unpack", "--utf-8", path("all")}).out;
    const std::string piped = runProgram({selfdoc, "view", path("all")}).out;
    // The page's conversion is called directly on the stored bytes, with no browser and no built
    // web viewer needed.
    const std::vector<std::uint8_t> downloaded = platform::browser::downloadBytes(
        "ALL.TXT", {reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()});
    EXPECT_EQ(piped, unpacked);
    EXPECT_EQ(std::string(downloaded.begin(), downloaded.end()), unpacked);
    const std::string firstLine = unpacked.substr(0, unpacked.find(" ASCII"));
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // output begins with the title line.
    EXPECT_EQ(runProgram({selfdoc, "info", path("all")}).out.rfind("title: " + firstLine + "\n", 0),
              0u);

    // The arrows and faces of 18h to 1Bh, 01h and 03h; the house of 7Fh; no CR anywhere.
    EXPECT_NE(firstLine.find("\u263A\u263B\u2665"), std::string::npos) << firstLine;
    // Code page 437 has these four at 18h to 1Bh in this order: up, down, right, left.
    EXPECT_NE(firstLine.find("\u2191\u2193\u2192\u2190"), std::string::npos) << firstLine;
    EXPECT_EQ(unpacked.find('\r'), std::string::npos);
    // " ASCII }" is eight bytes long, so the line feed must stand exactly eight after the control
    // glyphs; a CR before it would move it to nine. The house and Ç are 7Fh and 80h, the first two
    // bytes of the second line.
    EXPECT_EQ(unpacked.rfind("\n\u2302\u00C7", std::string::npos), firstLine.size() + 8);
    // UTF-8 writes every character beyond ASCII in bytes of 80h and above, so a byte below 20h
    // other than the line feed would be a control byte that was not converted.
    for (unsigned char c : unpacked) {
        EXPECT_TRUE(c >= 0x20 || c == '\n') << static_cast<int>(c);
    }
}

TEST_F(Pack, EveryRefusalLeavesNoOutputBehind) {
    // With no line end of its own the text gains CR and LF when stored, which makes the 60002
    // bytes in the expected message.
    const std::string large(60000, 'x');
    fs::create_directory(path("folder"));
    const struct {
        const char* name;
        // The calls to file() run while the table is built, so all inputs exist before the first
        // command. Each list follows "selfdoc pack".
        std::vector<std::string> arguments;
        // In this table 1 means that the text, the title or a file cannot be used, and 2 that the
        // command has to be given differently, with another output name or --force. A missing
        // input without an extension gives 1: that it cannot be read is reported before the lack
        // of an output name.
        int exitCode;
        const char* message;
    } cases[] = {
        {"unmappable",
         {file("euro.txt", "ab\ncd\xE2\x82\xAC\n"), "-o", path("out")},
         1,
         "euro.txt:2:3: error: U+20AC \"€\" has no code page 437 form"},
        {"a glyph whose byte is a tab",
         {file("circle.txt", "a \u25CB b\n"), "-o", path("out")},
         1,
         "circle.txt:1:3: error: U+25CB \"\u25CB\" shares its byte with the tab"},
        {"title too wide",
         {file("t.txt", "x\n"), "-o", path("out"), "--title", std::string(81, 'T')},
         1,
         "the title is 81 characters wide"},
        {"too large",
         {file("big.txt", large), "-o", path("out")},
         1,
         "the text is too large: 60002 bytes in 1 lines"},
        {"invalid utf-8",
         {file("bad.txt", "a\xFF\n"), "-o", path("out"), "--encoding", "utf-8"},
         1,
         "not valid UTF-8 at line 1, column 2"},
        {"unreadable", {path("missing.txt"), "-o", path("out")}, 1, "missing.txt"},
        {"output a folder", {file("f.txt", "x\n"), "-o", path("folder")}, 1, "not a regular file"},
        {"output is the input",
         {file("same.txt", "x\n"), "-o", path("same.txt")},
         2,
         "is the input itself"},
        {"no extension", {file("plain", "x\n")}, 2, "name the output with -o"},
        {"missing, with no extension either", {path("nothing")}, 1, "nothing: cannot be read"},
        {"output an existing file",
         {file("notes.txt", "x\n"), "-o", file("notes", "keep me\n")},
         2,
         "notes: exists and is not a packed document; use --force to replace it"},
    };
    for (const bool dos : {false, true}) {
        for (const auto& c : cases) {
            if (dos && std::string(c.name) == "no extension") {
                continue;  // a DOS program takes the name with .EXE
            }
            std::vector<std::string> command{selfdoc, "pack"};
            command.insert(command.end(), c.arguments.begin(), c.arguments.end());
            if (dos) {
                command.push_back("--dos");
            }
            // Taken anew for each command, after all the inputs were written, so that an added or
            // missing name can only come from this run.
            const auto before = entries();
            const ProgramRun run = runProgram(command);
            EXPECT_EQ(run.exitCode, c.exitCode) << c.name << dos;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
            EXPECT_EQ(entries(), before) << c.name << dos;
        }
    }
}

// Reads in binary mode, so that CR and bytes above 7Fh arrive unchanged. A file that cannot be
// opened gives an empty string and no error.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(Pack, ForDosWritesAnMzFileThatViewUnpackAndInfoRead) {
    const std::string input = file("guide.txt", "Hello, ~4Edos\nline two\n");
    const ProgramRun packed = runProgram({selfdoc, "pack", "--dos", input});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    EXPECT_EQ(packed.err, "");  // GUIDE.EXE is a DOS name: no note
    const std::string program = contentOf(path("guide.EXE"));
    EXPECT_EQ(program.substr(0, 2), "MZ");
    // The text takes 25 bytes, colour code and line ends included: 15 for the first line and 10
    // for the second. With the other terms the file has 5831 bytes, so a change to the viewer's
    // size has to be followed here.
    EXPECT_EQ(program.size(), 0x16A8u + 25 + 2 * 3);
    // Unlike the Linux form, the DOS program gets no execute bits.
    EXPECT_EQ(fs::status(path("guide.EXE")).permissions() & fs::perms::all, fs::perms(0644));
    EXPECT_EQ(runProgram({selfdoc, "unpack", path("guide.EXE")}).out,
              "Hello, ~4Edos\r\nline two\r\n");
    EXPECT_EQ(runProgram({selfdoc, "info", path("guide.EXE")}).out,
              std::string("title: guide\nlines: 2\ntext: 25 bytes\nform: DOS executable (MZ, 8086 "
                          "viewer layout)\nviewer: selfdoc ") +
                  platform::versionText + " DOS document viewer\n");
    // Only the output's name differs from the first run; it must not find its way into the file.
    ASSERT_EQ(runProgram({selfdoc, "pack", "--dos", input, "-o", path("again.exe")}).exitCode, 0);
    EXPECT_EQ(contentOf(path("again.exe")), program);  // the same text gives the same bytes

    PtyTerminal terminal({selfdoc, "view", path("guide.EXE")}, 25, 80);
    // The status line on the last of the 25 rows, counted from 0, tells that the screen is drawn;
    // reading a row before that could find it empty.
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001,Col=001"));
    // Row 1 is the first line of text, below the title row. The colour code ~4E is not shown,
    // which leaves ten characters.
    EXPECT_EQ(terminal.row(1).substr(0, 10), "Hello, dos");
    terminal.send("\x1B");
    EXPECT_TRUE(terminal.waitForExit());
}

TEST_F(Pack, ForDosNotesANameDosCannotHoldAndTakesANotice) {
    const std::string input = file("a long name.txt", "x\n");
    const std::string notice = file("notice.txt", "Copyright 2026 The Author\nAll rights kept.\n");
    const ProgramRun run = runProgram({selfdoc, "pack", "--dos", input, "--notice", notice});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A name DOS cannot hold brings a note and not a refusal: the exit code is 0 and the file is
    // written under the long name.
    EXPECT_NE(run.err.find("note: a long name.EXE is no DOS 8.3 name"), std::string::npos)
        << run.err;
    // The banner pads its lines at their ends with spaces, which a listing does not show.
    std::string program = contentOf(path("a long name.EXE"));
    // Each pass removes one space before a line end and searches again from the start, so a line
    // padded with three spaces takes three passes. The loop ends because every pass shortens the
    // string. It edits only the copy in memory.
    for (auto at = program.find(" \r\n"); at != std::string::npos; at = program.find(" \r\n")) {
        program.erase(at, 1);
    }
    EXPECT_NE(program.find("\r\nCopyright 2026 The Author\r\nAll rights kept.\r\n\r\n\r\n\r\n\r\n"),
              std::string::npos);
}

TEST_F(Pack, ForDosRefusesANoticeThatDoesNotFit) {
    const struct {
        const char* name;
        // Added after a command that would succeed without them, so that the refusal can only come
        // from the notice.
        std::vector<std::string> extra;
        int exitCode;
        const char* message;
    } cases[] = {
        {"six lines", {"--notice", file("six.txt", "1\n2\n3\n4\n5\n6\n")}, 1, "at most 5 lines"},
        {"too long",
         {"--notice", file("long.txt", std::string(300, 'n') + "\n")},
         1,
         "has room for"},
        {"control character", {"--notice", file("eof.txt", "a\x1A\n")}, 1, "no control characters"},
        {"unreadable", {"--notice", path("missing.txt")}, 1, "missing.txt"},
    };
    const std::string input = file("doc.txt", "x\n");
    for (const auto& c : cases) {
        std::vector<std::string> command{selfdoc, "pack", "--dos", input, "-o", path("out.exe")};
        command.insert(command.end(), c.extra.begin(), c.extra.end());
        const ProgramRun run = runProgram(command);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_FALSE(fs::exists(path("out.exe"))) << c.name;
    }
    // The notice belongs to the DOS banner alone.
    const std::string notice = file("n.txt", "n\n");
    // --notice without --dos is a usage error, hence 2, where a notice that cannot be used gives
    // 1. The notice here is a valid one, so its content cannot be the cause.
    EXPECT_EQ(runProgram({selfdoc, "pack", input, "-o", path("out"), "--notice", notice}).exitCode,
              2);
    EXPECT_FALSE(fs::exists(path("out")));
}

// An earlier packed document is replaced as a matter of course; any other file only with
// --force.
TEST_F(Pack, ReplacesAnEarlierPackedDocumentAndOtherFilesOnlyWhenForced) {
    const std::string input = file("notes.txt", "x\n");
    ASSERT_EQ(runProgram({selfdoc, "pack", input}).exitCode, 0);
    EXPECT_EQ(runProgram({selfdoc, "pack", input}).exitCode, 0);
    // This writes over the packed document of the two runs above, so the same command now meets an
    // ordinary file at its output path and must refuse.
    file("notes", "an unrelated file\n");
    EXPECT_EQ(runProgram({selfdoc, "pack", input}).exitCode, 2);
    ASSERT_EQ(runProgram({selfdoc, "pack", "--force", input}).exitCode, 0);
    EXPECT_NE(runProgram({selfdoc, "info", path("notes")}).out.find("self-displaying"),
              std::string::npos);
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(Pack, HtmlWritesOnePageWithTheDocumentAndItsTitle) {
    // The web viewer is an optional part of the build, and a page cannot be made without it. Each
    // test that needs a page skips itself in this way.
    if (!SELFDOC_WEB_BUILT) {
        GTEST_SKIP() << "built without the web viewer";
    }
    const std::string input = file("notes.txt", "x\n");
    const ProgramRun packed =
        runProgram({selfdoc, "pack", "--html", "--title", "Fish & <Chips>", input});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    EXPECT_EQ(fs::status(path("notes.html")).permissions() & fs::perms::all, fs::perms(0644));
    const std::string page = contentsOf(path("notes.html"));
    // The title goes into the markup, so &, < and > have to be escaped, or <Chips> would be read
    // as a tag.
    EXPECT_NE(page.find("<title>Fish &amp; &lt;Chips&gt;</title>"), std::string::npos);
    EXPECT_EQ(page.find("@@SELFDOC-"), std::string::npos);
    // No second file: the viewer, its script and the document are all in the page.
    EXPECT_EQ(page.find("src=\""), std::string::npos);
    EXPECT_NE(page.find("data:application/octet-stream;base64,"), std::string::npos);
    // The whole folder is compared, so a script or viewer file written beside the page would fail
    // the test.
    EXPECT_EQ(entries(), (std::vector<std::string>{"notes.html", "notes.txt"}));
}

TEST_F(Pack, APageIsReadBackAsEveryOtherFormIs) {
    if (!SELFDOC_WEB_BUILT) {
        GTEST_SKIP() << "built without the web viewer";
    }
    const std::string input = file("box.txt", "\xE2\x95\x94 x\n~1Fy\n");
    ASSERT_EQ(runProgram({selfdoc, "pack", "--html", input}).exitCode, 0);
    const ProgramRun info = runProgram({selfdoc, "info", path("box.html")});
    EXPECT_NE(info.out.find("form: web page"), std::string::npos) << info.out;
    // Unpacking a page gives the stored bytes as from the other forms: code page 437 with CRLF,
    // and the colour code still in place.
    EXPECT_EQ(runProgram({selfdoc, "unpack", path("box.html")}).out, "\xC9 x\r\n~1Fy\r\n");

    std::string page = contentsOf(path("box.html"));
    // The marker searched for is 22 characters long, so adding 120 lands 98 characters into the
    // base64 text.
    const auto text = page.find("id=\"selfdoc-document\">") + 120;
    // One base64 digit is swapped for another, so the text still decodes and the fault is found by
    // the checksum, not by the decoder. Choosing between A and B makes sure that the character
    // really changes.
    page[text] = page[text] == 'A' ? 'B' : 'A';
    file("changed.html", page);
    const ProgramRun changed = runProgram({selfdoc, "info", path("changed.html")});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_NE(changed.err.find("checksum"), std::string::npos) << changed.err;

    // A page is an HTML document with the document's element at the start of a line.
    const std::string sign =
        "<!doctype html>\n<script type=\"application/octet-stream\" id=\"selfdoc-document\">";
    const struct {
        const char* name;
        std::string page;
        // Each page fails at a later step than a mere look at the form: characters outside the
        // base64 alphabet, eight characters that give only five bytes, an element that is never
        // closed, and 64 characters that decode to 48 zero bytes with no trailer among them.
        const char* fault;
    } damaged[] = {
        {"not base64", sign + "SEVMTE8*!</script>", "not base64"},
        {"too short", sign + "SEVMTE8=</script>", "too short"},
        {"no end", sign + "SEVMTE8=", "carries no document"},
        {"no trailer", sign + std::string(64, 'A') + "</script>", "no trailer"},
    };
    for (const auto& c : damaged) {
        file("damaged.html", c.page);
        const ProgramRun run = runProgram({selfdoc, "info", path("damaged.html")});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_NE(run.err.find(c.fault), std::string::npos) << c.name << ": " << run.err;
    }
}

// The browser skips blanks in base64 and wants whole padded groups; so does the command
// line (tests/platform/base64_test.cpp has the whole rule, tests/browser/ both readers).
TEST_F(Pack, APageIsReadByTheBrowsersRuleOfBase64) {
    if (!SELFDOC_WEB_BUILT) {
        GTEST_SKIP() << "built without the web viewer";
    }
    const std::string input = file("pad.txt", "one pad\n");
    ASSERT_EQ(runProgram({selfdoc, "pack", "--html", input}).exitCode, 0);
    const std::string page = contentsOf(path("pad.html"));
    const std::string sign = "id=\"selfdoc-document\">";
    const auto start = page.find(sign) + sign.size();
    const auto end = page.find("</script>", start);
    const std::string text = page.substr(start, end - start);
    // The input is chosen so that its base64 ends in exactly one "=". Should the payload's size
    // change, this fails first and tells that another input text is needed.
    ASSERT_TRUE(text.ends_with("=") && !text.ends_with("==")) << text;

    std::string wrapped;
    // Lines of 76 characters hold 19 whole groups. The last piece may be shorter, and a line end
    // follows it too, so blanks after the padding are covered as well.
    for (std::size_t at = 0; at < text.size(); at += 76) {
        wrapped += text.substr(at, 76) + "\r\n";
    }
    file("wrapped.html", page.substr(0, start) + wrapped + page.substr(end));
    const ProgramRun shown = runProgram({selfdoc, "unpack", path("wrapped.html")});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, "one pad\r\n");

    // Drops only the final "=". No data is lost, but the length is no longer a multiple of four,
    // and that alone must be refused.
    file("cut.html", page.substr(0, end - 1) + page.substr(end));
    const ProgramRun cut = runProgram({selfdoc, "info", path("cut.html")});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("not base64 text: it is not whole groups of four characters"),
              std::string::npos)
        << cut.err;
}

TEST_F(Pack, HtmlReplacesAnEarlierPageAndOtherFilesOnlyWhenForced) {
    if (!SELFDOC_WEB_BUILT) {
        GTEST_SKIP() << "built without the web viewer";
    }
    const std::string input = file("notes.txt", "x\n");
    ASSERT_EQ(runProgram({selfdoc, "pack", "--html", input, "-o", path("page.html")}).exitCode, 0);
    EXPECT_EQ(runProgram({selfdoc, "pack", "--html", input, "-o", path("page.html")}).exitCode, 0);
    // It is HTML but has no document element, so it counts as someone else's file and is kept
    // until --force is given.
    file("other.html", "<html>someone's page</html>\n");
    EXPECT_EQ(runProgram({selfdoc, "pack", "--html", input, "-o", path("other.html")}).exitCode, 2);
    EXPECT_EQ(contentsOf(path("other.html")), "<html>someone's page</html>\n");
    EXPECT_EQ(runProgram({selfdoc, "pack", "--html", "--force", input, "-o", path("other.html")})
                  .exitCode,
              0);
}

TEST_F(Pack, UsageErrorsNameTheCommandsAndStartWithTheProgramName) {
    const ProgramRun unknown = runProgram({selfdoc, "frob"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err.rfind("selfdoc: unknown command 'frob'; the commands are view, pack", 0),
              0u)
        << unknown.err;
    // No command at all, a command without its input, and an unknown option. The first element
    // spells out its type because the type of the list is deduced from it.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{selfdoc}, {selfdoc, "pack"}, {selfdoc, "view", "--nope", "x"}}) {
        const ProgramRun run = runProgram(command);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.err.rfind("selfdoc: ", 0), 0u) << run.err;
    }
}

TEST_F(Pack, APackedDocumentShowsItselfFromAnotherFolder) {
    ASSERT_EQ(runProgram(
                  {selfdoc, "pack", file("hello.txt", "Hello, ~4Eworld\n"), "--title", "Greetings"})
                  .exitCode,
              0);
    fs::create_directory(path("elsewhere"));
    // The packed file is started by itself, with no selfdoc command: it has to find its own
    // document and show it.
    PtyTerminal terminal({path("hello")}, 25, 80, {"TERM=xterm-256color", "PWD=/"});
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001,Col=001"));
    EXPECT_NE(terminal.row(0).find("Greetings"), std::string::npos);
    EXPECT_EQ(terminal.row(1).substr(0, 12), "Hello, world");
    terminal.send("\x1B");
    EXPECT_TRUE(terminal.waitForExit());
}

// The runtime has no exceptions: leaving at the notice ends the run through the viewer's
// return, with the terminal given back.
TEST_F(Pack, APackedDocumentLeftAtTheSizeNoticeEndsWithTheTerminalGivenBack) {
    ASSERT_EQ(runProgram({selfdoc, "pack", file("notice.txt", "Some text\n"), "-o", path("notice")})
                  .exitCode,
              0);
    PtyTerminal terminal({path("notice")}, 25, 80, {"TERM=xterm-256color"});
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001"));
    // The document opens at 25 rows; taking one away brings up the notice, which gives the size as
    // columns by rows, 80x24.
    terminal.resize(24, 80);
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds("this one is 80x24"); }));
    terminal.send("q");
    EXPECT_EQ(exitCodeOf(terminal.waitForExit()), 0);
    // Compared only after the program has ended, since a viewer changes the terminal's modes while
    // it runs.
    EXPECT_TRUE(sameModes(terminal.modes(), terminal.initialModes()));
}

TEST_F(Pack, ADamagedPackedDocumentIsRefused) {
    runProgram({selfdoc, "pack", file("doc.txt", "some text\n"), "-o", path("doc")});
    const auto size = fs::file_size(path("doc"));
    std::vector<char> bytes(size);
    std::ifstream(path("doc"), std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(size));
    // Captures the bytes by reference, so each call writes them as they are at that moment, cut to
    // the given length. The temporary stream closes the file at the end of its statement; Linux
    // will not run a program that is still open for writing.
    const auto write = [&](const std::string& name, std::size_t length) {
        std::ofstream(path(name), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(length));
        fs::permissions(path(name), fs::perms(0755));
    };
    bytes[size - 40] ^= 0x20;  // a byte of the text
    write("changed", size);
    // Flipping the same bit again restores the text, so the second file has one fault only: its
    // last byte is missing.
    bytes[size - 40] ^= 0x20;
    write("cut", size - 1);
    for (const char* name : {"changed", "cut"}) {
        const ProgramRun run = runProgram({path(name)});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_NE(run.err.find("not a usable packed document"), std::string::npos) << run.err;
        // Nothing of the document may be printed before the damage is noticed.
        EXPECT_EQ(run.out, "") << name;
    }
}

// The argument is a path whose file is read, not text to be turned into bytes.
std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A packed document is the viewer-only runtime and the document; one packed the earlier way,
// behind the whole selfdoc program, still opens, since the trailer is the same.
TEST_F(Pack, APackedDocumentCarriesTheRuntimeAndEarlierOnesStillOpen) {
    const std::string text = "first line\nsecond\n";
    ASSERT_EQ(runProgram({selfdoc, "pack", file("doc.txt", text), "-o", path("doc")}).exitCode, 0);
    const auto runtime = bytesOf(SELFDOC_RUNTIME);
    const auto packed = bytesOf(path("doc"));
    // The comparison below reads as many bytes from the packed file as the runtime has, so a
    // shorter file must stop the test here.
    ASSERT_GT(packed.size(), runtime.size());
    EXPECT_TRUE(std::equal(runtime.begin(), runtime.end(), packed.begin()));
    EXPECT_LE(runtime.size(), 256u * 1024);
    const ProgramRun ldd = runProgram({"ldd", path("doc")});
    // ldd may print this on either stream, so both are searched.
    EXPECT_NE((ldd.out + ldd.err).find("not a dynamic executable"), std::string::npos) << ldd.out;

    // buildImage is handed the text in its stored form, with CRLF already in place, because this
    // path does not go through pack's own conversion.
    const std::string stored = "first line\r\nsecond\r\n";
    const auto image =
        image::buildImage({reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()},
                          {reinterpret_cast<const std::uint8_t*>("doc"), 3});
    ASSERT_TRUE(image);
    auto earlier = bytesOf(selfdoc);
    // The payload is made for the size of the program in front of it, so it has to be built before
    // the insertion below makes that vector longer.
    const auto payload = image::packedPayload(*image, earlier.size());
    earlier.insert(earlier.end(), payload.begin(), payload.end());
    std::ofstream(path("earlier"), std::ios::binary)
        .write(reinterpret_cast<const char*>(earlier.data()),
               static_cast<std::streamsize>(earlier.size()));
    for (const std::string& name : {path("doc"), path("earlier")}) {
        // Both layouts must give the same: unpack the stored CRLF text, and view, when its output
        // is no terminal, the text with LF ends as the author wrote it.
        EXPECT_EQ(runProgram({selfdoc, "unpack", name}).out, stored) << name;
        EXPECT_EQ(runProgram({selfdoc, "view", name}).out, text) << name;
    }
}

TEST_F(Pack, TheProgramNeedsNoSharedLibrary) {
    // The build sets this constant; a dynamically linked build would fail the check without
    // anything being wrong.
    if (!SELFDOC_STATIC_PROGRAM) {
        GTEST_SKIP() << "this build links the program dynamically (sanitizers, or a shared md4c)";
    }
    const ProgramRun ldd = runProgram({"ldd", selfdoc});
    EXPECT_NE((ldd.out + ldd.err).find("not a dynamic executable"), std::string::npos) << ldd.out;
}

}  // namespace
}  // namespace selfdoc::testing
