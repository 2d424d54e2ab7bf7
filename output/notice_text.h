// Notices written on the text screen by teletype, laid out so that the screen's own wrap at
// the end of a row never splits a word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace selfdoc::output {

// The text with "\r\n" put in place of the space before each word that would run past
// `width` columns; a word longer than a whole row is cut where the row ends. The text's own
// "\r\n" stay; spaces at a break are dropped.
std::string wrappedAtSpaces(std::string_view text, std::size_t width);

}  // namespace selfdoc::output
