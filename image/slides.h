// Slides: a text whose pages are parted by form feeds, each page padded with empty lines to
// whole screens so that PgDn and PgUp step from page to page. The result is ordinary text.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace selfdoc::image {

inline constexpr int linesPerScreen = 23;

struct SlidePage {
    int firstSourceLine = 1;  // from 1, in the text given
    int lines = 0;            // before padding
};

struct SlideLayout {
    std::vector<std::uint8_t> text;  // CR LF lines
    std::vector<int> sourceLines;    // for each line of text, the line it came from (from 1)
    std::vector<SlidePage> pages;
};

// A line that holds one form feed (0Ch) and nothing else ends a page and is dropped. Each
// page, an empty one included, is padded to the next whole number of screens, at least one;
// a break at the very end starts no page.
SlideLayout layOutSlides(std::span<const std::uint8_t> text);

}  // namespace selfdoc::image
