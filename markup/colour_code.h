// Colour codes: "~" and two hex digits set the text attribute.
#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/viewer_state.h"

namespace selfdoc::markup {

// "0" to "9", "A" to "F" and "a" to "f"; nothing else, bytes of 80h and above included.
bool isHexDigit(std::uint8_t byte);

// If the two bytes at position are hex digits, sets textAttribute from them and returns the
// position after them; otherwise changes nothing and returns position.
std::size_t applyColourCode(viewer::Viewer& viewer, std::size_t position);

}  // namespace selfdoc::markup
