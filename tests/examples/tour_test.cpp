// The tour's own text: every code it shows off is read by the viewer, and every footer fits.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "image/build_image.h"
#include "image/text_import.h"
#include "image/viewer_texts.h"
#include "markup/code_scanner.h"

namespace selfdoc::testing {
namespace {

using markup::Token;
using markup::TokenKind;

constexpr int rowWidth = 80;
constexpr std::size_t footerRoom = 63;  // the status row up to its Row and Col fields
constexpr int textRows = 23;

image::DocumentImage tourImage() {
    std::ifstream in(SELFDOC_SOURCE_DIR "/examples/tour.txt", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    const auto text =
        image::importText({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()}, {});
    EXPECT_EQ(text.refusal, "");  // every character has its code page 437 form
    const std::string title = "tour";
    auto built = image::buildImage(
        text.text, {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()});
    if (!built.image) {
        throw std::runtime_error(built.refusal);
    }
    return std::move(*built.image);
}

// The codes of one line as the viewer meets them at column offset 0: those after the 80th
// drawn character are never read, so they are left out.
std::vector<Token> codesRead(const image::DocumentImage& tour, int line, int& codesUnread) {
    const std::span<const std::uint8_t> text(tour.text);
    std::vector<Token> codes;
    int columns = 0;
    codesUnread = 0;
    for (Token token = markup::nextToken(text, tour.lineStart(line));
         token.kind != TokenKind::LineEnd; token = markup::nextToken(text, token.end)) {
        if (token.kind == TokenKind::Character) {
            ++columns;
        } else if (token.kind != TokenKind::DroppedTilde && columns < rowWidth) {
            codes.push_back(token);
        } else if (token.kind != TokenKind::DroppedTilde) {
            ++codesUnread;
        }
    }
    return codes;
}

std::string bracedText(const image::DocumentImage& tour, const Token& token) {
    return {tour.text.begin() + static_cast<std::ptrdiff_t>(token.textBegin),
            tour.text.begin() + static_cast<std::ptrdiff_t>(token.textEnd)};
}

bool isCommand(const Token& token, char command) {
    return token.kind == TokenKind::Command && token.value == command;
}

TEST(Tour, EveryCodeIsReadAndEveryFooterFits) {
    const image::DocumentImage tour = tourImage();
    for (int line = 0; line < tour.lineCount(); ++line) {
        int unread = 0;
        for (const Token& code : codesRead(tour, line, unread)) {
            if (isCommand(code, 'F')) {
                EXPECT_TRUE(code.hasText && code.closed) << "line " << line + 1;
                EXPECT_LE(bracedText(tour, code).size(), footerRoom) << "line " << line + 1;
            }
            if (isCommand(code, 'H')) {
                EXPECT_LE(bracedText(tour, code).size(), std::size_t{rowWidth}) << line + 1;
            }
        }
        EXPECT_EQ(unread, 0) << "line " << line + 1 << " has codes past column 80";
    }
}

// Home shows the first screen again, so its first line brings back the key help that any
// part's footer replaced.
TEST(Tour, TheFirstLineSetsTheKeyHelpAgain) {
    const image::DocumentImage tour = tourImage();
    int unread = 0;
    const std::vector<Token> codes = codesRead(tour, 0, unread);
    const auto footer = std::find_if(codes.begin(), codes.end(),
                                     [](const Token& code) { return isCommand(code, 'F'); });
    ASSERT_NE(footer, codes.end());
    EXPECT_EQ(bracedText(tour, *footer), image::texts::initialStatusLine.substr(0, footerRoom));
}

// What a function key shows is its own part: one footer, and a wait or an auto-scroll only
// where that part is about them.
TEST(Tour, EachFunctionKeyShowsOnlyItsOwnPart) {
    const image::DocumentImage tour = tourImage();
    for (int label = 0; label < tour.lineCount(); ++label) {
        int unread = 0;
        const std::vector<Token> first = codesRead(tour, label, unread);
        if (first.empty() || first.front().kind != TokenKind::Label) {
            continue;
        }
        const std::uint8_t key = first.front().value;
        int footers = 0;
        for (int line = label; line < std::min(label + textRows, tour.lineCount()); ++line) {
            for (const Token& code : codesRead(tour, line, unread)) {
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
