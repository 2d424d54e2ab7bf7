// The tour's own text: the author's checks find nothing to warn of (every code it shows off
// is read, every footer fits, every label and wait is reached), and each part is its own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "check/check_document.h"
#include "check/line_walk.h"
#include "image/viewer_texts.h"

namespace selfdoc::testing {
namespace {

using image::Token;
using image::TokenKind;

constexpr int textRows = 23;

check::CheckedDocument checkedTour() {
    std::ifstream in(SELFDOC_SOURCE_DIR "/examples/tour.txt", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    const std::string title = "tour";
    return check::checkText({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()},
                            {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()},
                            {});
}

image::DocumentImage tourImage() {
    auto checked = checkedTour();
    if (!checked.image) {
        throw std::runtime_error("the tour cannot be packed");
    }
    return std::move(*checked.image);
}

// The codes of one line that the viewer reads at column offset 0.
std::vector<Token> codesRead(const image::DocumentImage& tour, int line) {
    std::vector<Token> codes;
    for (const check::WalkedToken& walked :
         check::walkLine(tour.text, tour.lineStart(line)).tokens) {
        if (walked.read && check::isActingCode(walked.token)) {
            codes.push_back(walked.token);
        }
    }
    return codes;
}

std::string bracedText(const image::DocumentImage& tour, const Token& token) {
    return {tour.text.begin() + static_cast<std::ptrdiff_t>(token.textBegin),
            tour.text.begin() + static_cast<std::ptrdiff_t>(token.textEnd)};
}

bool isCommand(const Token& token, char command) {
    return token.kind == TokenKind::Command && token.value == static_cast<std::uint8_t>(command);
}

TEST(Tour, TheChecksFindNothingToWarnOf) {
    const check::CheckedDocument checked = checkedTour();
    ASSERT_TRUE(checked.image);
    for (const check::Finding& finding : checked.findings) {
        EXPECT_EQ(finding.severity, check::Severity::Note)
            << "line " << finding.line << ": " << finding.message << " [" << finding.name << "]";
    }
}

// Home shows the first screen again, so its first line brings back the key help that any
// part's footer replaced.
TEST(Tour, TheFirstLineSetsTheKeyHelpAgain) {
    const image::DocumentImage tour = tourImage();
    const std::vector<Token> codes = codesRead(tour, 0);
    const auto footer = std::find_if(codes.begin(), codes.end(),
                                     [](const Token& code) { return isCommand(code, 'F'); });
    ASSERT_NE(footer, codes.end());
    EXPECT_EQ(bracedText(tour, *footer),
              image::texts::initialStatusLine.substr(0, image::texts::keyHelpCells));
}

// What a function key shows is its own part: one footer, and a wait or an auto-scroll only
// where that part is about them.
TEST(Tour, EachFunctionKeyShowsOnlyItsOwnPart) {
    const image::DocumentImage tour = tourImage();
    for (int label = 0; label < tour.lineCount(); ++label) {
        const std::vector<Token> first = codesRead(tour, label);
        if (first.empty() || first.front().kind != TokenKind::Label) {
            continue;
        }
        const std::uint8_t key = first.front().value;
        int footers = 0;
        for (int line = label; line < std::min(label + textRows, tour.lineCount()); ++line) {
            for (const Token& code : codesRead(tour, line)) {
                footers += isCommand(code, 'F') ? 1 : 0;
                EXPECT_TRUE(!isCommand(code, 'W') || key == '7')
                    << "F" << key << " line " << line + 1;
                EXPECT_TRUE(!isCommand(code, 'S') || key == '9')
                    << "F" << key << " line " << line + 1;
            }
        }
        EXPECT_LE(footers, 1) << "the view of label " << key << " at line " << label + 1;
    }
}

}  // namespace
}  // namespace selfdoc::testing
