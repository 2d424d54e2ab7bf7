// selfdoc check, and the checks that pack runs, as an author runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "e2e/pty_terminal.h"
#include "e2e/run_program.h"
#include "e2e/test_time.h"
#include "image/build_image.h"
#include "image/legacy_layout.h"
#include "support/folder_test.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;
// The build passes in the path of the program as a macro, so these tests run the real binary as a
// separate process and see only its exit code, output and files.
const std::string selfdoc = SELFDOC_BINARY;

class Check : public FolderTest {};

// The 80 x's fill the whole screen width, so the code after them starts at column 81. That is
// where the ":1:81:" in the tests below comes from, and a change of the count must be carried over
// to them.
const std::string wideCode = std::string(80, 'x') + "~/W\n";

TEST_F(Check, ExitCodesAndTheCompilersForm) {
    const std::string clean = file("clean.txt", "Hello ~4Eworld\n");
    const std::string warned = file("warned.txt", wideCode);
    const std::string wrong = file("wrong.txt", "a\xE2\x82\xAC\n");
    const std::string glyphs = file("glyphs.txt", "a \u25D9 b \u25CB c \u266A d\n");
    // Warnings alone leave the exit code at 0, or make it 2 under --strict, while an error gives
    // 1. The pair of files has the wrong one first, so a clean file after it must not bring the
    // code back to 0.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;
    } cases[] = {
        {{clean}, 0, ""},
        {{warned}, 0, warned + ":1:81: warning: \"~/W\" stands after"},
        {{"--strict", warned}, 2, warned + ":1:81: warning:"},
        {{"--strict", clean}, 0, ""},
        {{wrong, clean}, 1, wrong + ":1:2: error: U+20AC \"€\" has no code page 437 form"},
        {{path("missing.txt")}, 1, path("missing.txt") + ": error: "},
        {{glyphs}, 1, glyphs + ":1:3: error: U+25D9 \"\u25D9\" shares its byte with the line end"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> command{selfdoc, "check"};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = runProgram(command);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.back();
        // An empty expectation needs its own comparison: as a prefix it would match whatever was
        // printed.
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "") << c.arguments.back();
        } else {
            // With a start of 0, rfind looks at the front of the output only, so this is a prefix
            // test and the wording after the prefix may change freely.
            EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
        }
    }
}

TEST_F(Check, JsonAndTheLabelListing) {
    const std::string document = file("labels.txt", "~#1 one\n~#2 two ~/5\n~#1 again\n");
    const ProgramRun json = runProgram({selfdoc, "check", "--format=json", "--labels", document});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out.rfind("{\"files\":[{\"file\":\"" + document +
                                 "\",\"findings\":[{\"line\":2,"
                                 "\"column\":9,\"severity\":\"warning\",",
                             0),
              0u)
        << json.out;
    EXPECT_NE(json.out.find("\"labels\":[{\"line\":3,\"column\":1,\"label\":\"1\",\"key\":\"F1\""),
              std::string::npos);
    const ProgramRun listed = runProgram({selfdoc, "check", "--labels", document});
    // F1 from the top starts one byte into the first line: the marker at its very start
    // comes last.
    EXPECT_NE(listed.out.find(document + ":3:1: label \"1\" (F1, 1 of 2)\n" + document +
                              ":1:1: label \"1\" (F1, 2 of 2)\n" + document +
                              ":2:1: label \"2\" (F2, 1 of 1)\n"),
              std::string::npos)
        << listed.out;
}

TEST_F(Check, PackWarnsRefusesUnderStrictAndChecksWhatItPacked) {
    const std::string source = file("talk.txt", wideCode);
    // A warning does not stop pack: it exits with 0 and writes the program. Its findings go to
    // standard error, where check prints them on standard output.
    const ProgramRun packed = runProgram({selfdoc, "pack", source, "-o", path("talk")});
    EXPECT_EQ(packed.exitCode, 0);
    EXPECT_NE(packed.err.find(source + ":1:81: warning:"), std::string::npos) << packed.err;
    // Here the packed program itself is checked, so the finding carries its path in place of the
    // source's, at the same line and column.
    const ProgramRun checked = runProgram({selfdoc, "check", path("talk")});
    EXPECT_EQ(checked.out.rfind(path("talk") + ":1:81: warning:", 0), 0u) << checked.out;

    // The output gets a name of its own, since the file from the first pack would otherwise make
    // the test for absence below fail.
    const ProgramRun strict =
        runProgram({selfdoc, "pack", "--strict", source, "-o", path("strict")});
    EXPECT_EQ(strict.exitCode, 2);
    EXPECT_NE(strict.err.find("not packed"), std::string::npos) << strict.err;
    EXPECT_FALSE(fs::exists(path("strict")));
}

TEST_F(Check, PackTransliteratesAndLaysOutSlides) {
    // A hex escape swallows every hex digit that follows it. "Hi" is fine because H is none, but
    // text starting with a letter from A to F would need the literal split.
    const std::string quoted = file("quoted.txt", "\xE2\x80\x9CHi\xE2\x80\x9D \xC2\xA9\n");
    EXPECT_EQ(runProgram({selfdoc, "pack", quoted, "-o", path("refused")}).exitCode, 1);
    const ProgramRun packed =
        runProgram({selfdoc, "pack", "--transliterate", quoted, "-o", path("quoted")});
    EXPECT_EQ(packed.exitCode, 0);
    // Both quotes are told in a single warning, placed at the first of them.
    EXPECT_NE(packed.err.find(quoted + ":1:1: warning: 2 typographic quotes replaced"),
              std::string::npos)
        << packed.err;
    EXPECT_EQ(runProgram({selfdoc, "unpack", path("quoted")}).out, "\"Hi\" (c)\r\n");

    const std::string slides = file("slides.txt", "one\n\f\ntwo\n");
    ASSERT_EQ(runProgram({selfdoc, "pack", "--slides", slides, "-o", path("slides")}).exitCode, 0);
    const std::string text = runProgram({selfdoc, "unpack", path("slides")}).out;
    // Each of the two slides is filled up to 23 lines, which gives 46 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 46);
    EXPECT_EQ(text.substr(0, 5), "one\r\n");
    // The first slide takes 23 line ends of two bytes and the three letters of "one", so the
    // second begins at byte 49. This holds only while the filling lines are empty.
    EXPECT_EQ(text.substr(23 * 2 + 3, 5), "two\r\n");
}

TEST_F(Check, ViewShowsTheReplacementsPackWouldStore) {
    const std::string document =
        file("view.txt", "\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\xA6 \xC2\xA9\n");
    PtyTerminal terminal({selfdoc, "view", document}, 25, 80);
    // The viewer draws while the test runs, so row 1 is read only after the position has appeared
    // in the status row, row 24.
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001,Col=001"));
    // The replaced text is 12 characters long; the two blanks after it show that nothing follows.
    EXPECT_EQ(terminal.row(1).substr(0, 14), "\"Hi\" ... (c)  ");
}

TEST_F(Check, ADosFileIsCheckedAsItStands) {
    const std::string text = wideCode;
    const std::string title = "dos";
    const auto built =
        image::buildImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                          {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()});
    ASSERT_TRUE(built);
    // From here on this local hides the fixture's file(), so the bytes are written through a
    // stream of their own.
    const auto file = image::writeLegacyImage(*built);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before check opens it.
    std::ofstream(path("DOS.EXE"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    const ProgramRun run = runProgram({selfdoc, "check", "--strict", path("DOS.EXE")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out.rfind(path("DOS.EXE") + ":1:81: warning:", 0), 0u) << run.out;
}

// Two documents the viewer shows at once whose runs on the emulated machine once ended the
// whole check: a ring of searches, and a wait, a command, a scroll and labels.
const std::string waitFixture = SELFDOC_SOURCE_DIR "/tests/fixtures/wait_command_scroll.txt";

// The ring: each line's search finds the label seven lines on, round the ring's end. Its check
// follows every screen the searches reach, work that grows with the ring: the sanitizers'
// build, many times slower, checks a ring of 40 labels in place of the fixture's 300.
class CheckRuns : public Check {
  protected:
    // This runs while the fixture is constructed, before SetUp, so file() has to work by then.
    std::string ringFixture =
        sanitizedBuild() ? smallRing() : SELFDOC_SOURCE_DIR "/tests/fixtures/search_ring.txt";

  private:
    std::string smallRing() const {
        constexpr int labels = 40;
        std::string ring;
        for (int label = 0; label < labels; ++label) {
            ring += "label " + std::to_string(label) + " line ~/{label " +
                    std::to_string((label + 7) % labels) + "}\n";
        }
        return file("search_ring.txt", ring);
    }
};

TEST_F(CheckRuns, EveryFileOfARunIsReportedInEveryForm) {
    const std::string other = file("other.txt", wideCode);
    const ProgramRun text = runProgram({selfdoc, "check", ringFixture, waitFixture, other});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.err, "");
    EXPECT_NE(text.out.find(ringFixture + ":1:14: warning: the viewer has to stop a loop here"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(waitFixture + ":29:46: note: runs the command"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(other + ":1:81: warning:"), std::string::npos) << text.out;
    // No run may hit a limit: a cut one would leave part of its document unchecked.
    EXPECT_EQ(text.out.find("run-cut"), std::string::npos) << text.out;

    const ProgramRun json =
        runProgram({selfdoc, "check", "--format=json", ringFixture, waitFixture, other});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    for (const std::string& name : {ringFixture, waitFixture, other}) {
        // The brace after the bracket demands at least one finding for each file. The path is
        // compared unescaped, so it must hold no character that JSON escapes.
        EXPECT_NE(json.out.find("{\"file\":\"" + name + "\",\"findings\":[{"), std::string::npos)
            << name;
    }
}

TEST_F(CheckRuns, PackPacksTheDocumentsInEveryForm) {
    for (const std::string& fixture : {ringFixture, waitFixture}) {
        std::vector<std::vector<std::string>> forms{{}, {"--dos"}};
        if (SELFDOC_WEB_BUILT) {
            forms.push_back({"--html"});
        }
        for (const std::vector<std::string>& form : forms) {
            // The name joins the number of options, the fixture's stem and the option, as in
            // "out1search_ring--dos". Each run thus has its own output, and the existence test
            // cannot be met by a file from an earlier form.
            const std::string output =
                path("out" + std::to_string(form.size()) + fs::path(fixture).stem().string() +
                     (form.empty() ? "" : form[0]));
            std::vector<std::string> command{selfdoc, "pack", fixture, "-o", output};
            command.insert(command.end(), form.begin(), form.end());
            const ProgramRun packed = runProgram(command);
            EXPECT_EQ(packed.exitCode, 0) << fixture << " " << packed.err;
            EXPECT_NE(packed.err.find("packed with"), std::string::npos) << packed.err;
            EXPECT_TRUE(fs::exists(output)) << output;
        }
    }
}

// Clean under --strict: nothing to warn of. The tour's deliberately wide line is a note.
TEST_F(Check, TheWorkedExampleAndTheTourAreClean) {
    const std::string example = SELFDOC_SOURCE_DIR "/examples/presentation.txt";
    const std::string tour = SELFDOC_SOURCE_DIR "/examples/tour.txt";
    for (const auto& arguments :
         {std::vector<std::string>{"--slides", example}, std::vector<std::string>{example},
          std::vector<std::string>{tour}}) {
        std::vector<std::string> command{selfdoc, "check", "--strict"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const ProgramRun run = runProgram(command);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out.find("warning:"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("error:"), std::string::npos) << run.out;
        // The example must print nothing at all, while the tour may still print notes. The
        // comparison relies on the document being the last argument.
        if (arguments.back() == example) {
            EXPECT_EQ(run.out, "");
        }
    }
}

}  // namespace
}  // namespace selfdoc::testing
