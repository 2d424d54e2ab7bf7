// Building an image from text: line ends, the line table, the title and the size limit.
#include "image/build_image.h"

#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/results.h"

namespace selfdoc::image {
namespace {

using testing::bytesOf;

std::string textOf(const DocumentImage& image) {
    return {image.text.begin(), image.text.end()};
}

TEST(BuildImage, EveryLineEndsWithCrLf) {
    // LF, CR and CR LF each end one line, and a missing last end is added, but an empty text stays
    // empty. LF followed by CR is two ends, not one: "a\n\rb" gets an empty line in the middle.
    const struct {
        const char* input;
        const char* stored;
    } cases[] = {
        {"", ""},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"\n\r\n\r", "\r\n\r\n\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},
    };
    for (const auto& c : cases) {
        const auto built = buildImage(bytesOf(c.input), bytesOf("t"));
        ASSERT_TRUE(built) << c.input;
        EXPECT_EQ(textOf(*built), c.stored) << c.input;
        EXPECT_EQ(findInvariantFault(*built), std::nullopt) << c.input;
    }
}

TEST(BuildImage, LineStartsFollowEachLineFeed) {
    const DocumentImage image = *buildImage(bytesOf("ab\n\nxyz\n"), bytesOf("t"));
    // The text starts at 0x1768. With their CR LF the lines take 4, 2 and 5 bytes, which gives
    // 0x176C, 0x176E and 0x1773. The last entry is the end of the text, so three lines have four
    // entries.
    EXPECT_EQ(image.lineStarts, (std::vector<std::uint16_t>{0x1768, 0x176C, 0x176E, 0x1773}));
    EXPECT_EQ(image.entryCount(), 4);
    EXPECT_EQ(image.textLength(), 11);
    // The table lies directly behind the text: 0x1768 + 11 = 0x1773.
    EXPECT_EQ(image.lineStartsAddress(), 0x1773);
    EXPECT_EQ(image.textAttribute, 0x1F);
}

TEST(BuildImage, AnEmptyTextHasOneEntryAndNoLine) {
    const DocumentImage image = *buildImage({}, bytesOf("t"));
    EXPECT_EQ(image.textLength(), 0);
    // The entry for the end of the text is there even when no line is, and it equals the start.
    EXPECT_EQ(image.lineStarts, (std::vector<std::uint16_t>{0x1768}));
    EXPECT_EQ(image.lineCount(), 0);
}

TEST(BuildImage, CentresTheTitleAmongZeroBytes) {
    // An odd width shows the rounding: (80 - 39) / 2 is 20 when rounded down, so the title takes
    // cells 20 to 58. The loop also looks at the 81st cell, which has to stay 0.
    const std::string title(39, 'T');
    const DocumentImage image = *buildImage(bytesOf("x\n"), bytesOf(title));
    for (std::size_t cell = 0; cell < 81; ++cell) {
        const bool inTitle = cell >= 20 && cell <= 58;
        EXPECT_EQ(image.headerLine[cell], inTitle ? 'T' : 0) << cell;
    }
    // A title of 80 characters fills the header exactly and still leaves the zero after it.
    const DocumentImage wide = *buildImage(bytesOf("x\n"), bytesOf(std::string(80, 'W')));
    EXPECT_EQ(wide.headerLine[0], 'W');
    EXPECT_EQ(wide.headerLine[79], 'W');
    EXPECT_EQ(wide.headerLine[80], 0);
}

TEST(BuildImage, RefusesATitleWiderThanTheHeader) {
    const auto built = buildImage(bytesOf("x\n"), bytesOf(std::string(81, 'W')));
    EXPECT_FALSE(built);
    EXPECT_EQ(testing::refusalOf(built),
              "the title is 81 characters wide, and the header holds 80");
}

// The text and its table fill the segment from textStart to its end at the most.
TEST(BuildImage, RefusesATextTooLargeForTheSegmentAndStatesTheLimit) {
    const std::size_t lines = 1000;
    // The table takes two bytes for each line and two for the end: 2 * 1001 = 2002. Of 59544 bytes
    // that leaves 57542 for the text.
    const std::size_t fitting = textAndTableLimit - 2 * (lines + 1);
    // The line ends take 2000 of those bytes, so 55542 letters, all on the first line, fill the
    // segment to the last byte.
    std::string text(fitting - 2 * lines, 'x');
    for (std::size_t i = 0; i < lines; ++i) {
        text += "\r\n";
    }
    const auto largest = buildImage(bytesOf(text), bytesOf("t"));
    ASSERT_TRUE(largest) << testing::refusalOf(largest);
    EXPECT_EQ(findInvariantFault(*largest), std::nullopt);

    // One more letter adds a byte but no line, so the table keeps its size and the total passes
    // the limit by exactly one.
    const auto tooLarge = buildImage(bytesOf("y" + text), bytesOf("t"));
    EXPECT_FALSE(tooLarge);
    EXPECT_EQ(testing::refusalOf(tooLarge),
              "the text is too large: " + std::to_string(fitting + 1) +
                  " bytes in 1000 lines need 59545 bytes with their line "
                  "table, and a document holds at most 59544");
}

}  // namespace
}  // namespace selfdoc::image
