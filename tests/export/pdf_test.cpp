// Screens as a PDF, read back by poppler's tools: a page a screen, and the text selectable.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/run_program.h"
#include "export/pdf_file.h"
#include "export/screens.h"
#include "support/files.h"
#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

TEST(ExportPdf, EachScreenIsAPageWhoseTextPdftotextFinds) {
    // The first bytes are box characters in code page 437, which must come back as Unicode.
    // Parentheses and backslash have a meaning in PDF strings and have to survive it.
    std::string text = "\xC9\xCD\xBB first (page) \\ words\n";
    for (int line = 2; line <= 23; ++line) {
        text += "filler\n";
    }
    text += "second page words \xB2\n";
    const auto screens = exporting::pageScreens(documentOf(text));
    ASSERT_EQ(screens.size(), 2U);
    const auto pdf = exporting::pdfOf(screens, 1);
    ASSERT_TRUE(pdf);
    TemporaryFolder folder;
    const std::string path = folder.path() + "/screens.pdf";
    // The unnamed stream is closed at the end of the statement, so the file is complete before
    // pdfinfo opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf->data()),
               static_cast<std::streamsize>(pdf->size()));

    const ProgramRun info = runProgram({"pdfinfo", path});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("640 x 400 pts"), std::string::npos) << info.out;
    // Poppler's tools can complain about a damaged file and still exit with 0, so stderr has to be
    // empty too.
    EXPECT_EQ(info.err, "");

    const ProgramRun first = runProgram({"pdftotext", "-f", "1", "-l", "1", path, "-"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("╔═╗ first (page) \\ words"), std::string::npos) << first.out;
    // These words aren't in the document: the page holds the viewer's whole screen, not just the
    // text.
    EXPECT_NE(first.out.find("Esc=Quit,T=Write"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("second page"), std::string::npos);
    const ProgramRun second = runProgram({"pdftotext", "-f", "2", "-l", "2", path, "-"});
    EXPECT_NE(second.out.find("second page words ▓"), std::string::npos) << second.out;
}

}  // namespace
}  // namespace selfdoc::testing
