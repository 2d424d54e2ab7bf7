// The 8x16 bitmap font of the PC's code page 437 that exported pictures draw with: Terminus
// (the xfonts-terminus-dos package, SIL Open Font License 1.1), built into the program.
#pragma once

#include <cstdint>
#include <span>

namespace selfdoc::exporting {

inline constexpr int glyphWidth = 8;
inline constexpr int glyphHeight = 16;

// The glyph's rows from the top; in each row the leftmost pixel is the high bit.
std::span<const std::uint8_t, glyphHeight> glyphRows(std::uint8_t character);

}  // namespace selfdoc::exporting
