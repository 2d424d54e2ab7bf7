// The small-window notice laid out in windows of every shape.
#include "platform/size_notice.h"

#include <gtest/gtest.h>

namespace selfdoc::platform {
namespace {

using Rows = std::vector<std::string>;

TEST(SizeNotice, FitsTheWindowItIsShownIn) {
    const struct {
        std::optional<CursorPosition> size;
        Rows rows;
    } cases[] = {
        {CursorPosition{24, 80},
         {"selfdoc needs a window of at least 80x25; this one is 80x24.",
          "Make it larger, or press Esc or q to leave."}},
        {CursorPosition{20, 60},  // the first row takes the whole width
         {"selfdoc needs a window of at least 80x25; this one is 60x20.",
          "Make it larger, or press Esc or q to leave."}},
        {CursorPosition{5, 20},  // cut at the height, the last row short of the last column
         {"selfdoc needs a", "window of at least", "80x25; this one is", "20x5.",
          "Make it larger, or"}},
        {CursorPosition{3, 6}, {"selfdo", "c", "needs"}},  // a word wider than the window
        {CursorPosition{1, 1}, {""}},
        {std::nullopt,
         {"selfdoc needs a window of at least 80x25.",
          "Make it larger, or press Esc or q to leave."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sizeNoticeRows(c.size), c.rows)
            << (c.size ? std::to_string(c.size->column) + "x" + std::to_string(c.size->row)
                       : "unknown");
    }
}

}  // namespace
}  // namespace selfdoc::platform
