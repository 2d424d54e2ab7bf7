// Slides: pages parted by form feeds, padded to whole screens.
#include "image/slides.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace selfdoc::image {
namespace {

std::string numbered(int from, int count) {
    std::string text;
    for (int i = from; i < from + count; ++i) {
        text += "l" + std::to_string(i) + "\n";
    }
    return text;
}

int lineCount(const SlideLayout& layout) {
    return static_cast<int>(std::count(layout.text.begin(), layout.text.end(), '\n'));
}

// The index counts from 0, and one line end is skipped for each line before it. It must be below
// lineCount, because the result of find is not checked for a missing line end.
std::string lineAt(const SlideLayout& layout, int index) {
    std::string text(layout.text.begin(), layout.text.end());
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = text.find("\r\n", start) + 2;
    }
    return text.substr(start, text.find("\r\n", start) - start);
}

SlideLayout laidOut(const std::string& text) {
    return layOutSlides({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// A screen holds 23 lines, so 24 lines need two screens, 46 rows, and the short page after the
// break adds another 23.
TEST(Slides, PagesOf1_23And24LinesFillWholeScreens) {
    const struct {
        int lines;
        int padded;
    } cases[] = {{1, 23}, {23, 23}, {24, 46}};
    for (const auto& c : cases) {
        const SlideLayout layout = laidOut(numbered(1, c.lines) + "\f\n" + "next\n");
        EXPECT_EQ(lineCount(layout), c.padded + 23) << c.lines;
        EXPECT_EQ(lineAt(layout, c.lines - 1), "l" + std::to_string(c.lines)) << c.lines;
        // A full page ends with its own last line; a padded one ends with a blank row.
        EXPECT_EQ(lineAt(layout, c.padded - 1),
                  c.lines == c.padded ? lineAt(layout, c.lines - 1) : "")
            << c.lines;
        EXPECT_EQ(lineAt(layout, c.padded), "next") << c.lines;
        ASSERT_EQ(layout.pages.size(), 2u);
        EXPECT_EQ(layout.pages[0].lines, c.lines);
        EXPECT_EQ(layout.pages[1].firstSourceLine, c.lines + 2);
        EXPECT_EQ(layout.sourceLines[static_cast<std::size_t>(c.padded)], c.lines + 2);
    }
}

// Three pages of 23 rows give 69. The empty page still fills a screen, though its own line count
// is 0, while an empty text gives no rows at all.
TEST(Slides, OnlyAFormFeedAloneOnItsLineBreaksAndAnEndingBreakAddsNoPage) {
    const SlideLayout layout = laidOut("a\r\n\f\r\nb \f\n\f\n\f\n");
    // "a", then "b \f" kept as text, then an empty page, and nothing after the last break.
    EXPECT_EQ(lineCount(layout), 69);
    EXPECT_EQ(lineAt(layout, 23), "b \f");
    EXPECT_EQ(layout.pages.size(), 3u);
    EXPECT_EQ(layout.pages[2].lines, 0);
    EXPECT_TRUE(laidOut("").text.empty());
}

}  // namespace
}  // namespace selfdoc::image
