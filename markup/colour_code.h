// Colour codes: "~" and two hex digits set the text attribute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace selfdoc::markup {

// If the two bytes at position are hex digits, sets textAttribute from them and returns the
// position after them; otherwise changes nothing and returns position.
std::size_t applyColourCode(const std::vector<std::uint8_t>& text, std::size_t position,
                            std::uint8_t& textAttribute);

}  // namespace selfdoc::markup
