// The colours a converted Markdown document is drawn in: every one on the body's blue, so
// the text area stays one colour and each kind of text reads on it.
#pragma once

#include <cstdint>

namespace selfdoc::markdown::palette {

inline constexpr std::uint8_t body = 0x1F;           // bright white on blue, the viewer's own
inline constexpr std::uint8_t title = 0x1E;          // yellow
inline constexpr std::uint8_t heading = 0x1E;        // yellow: sections and deeper headings
inline constexpr std::uint8_t strong = 0x1B;         // light cyan
inline constexpr std::uint8_t emphasis = 0x1D;       // light magenta
inline constexpr std::uint8_t inlineCode = 0x1A;     // light green
inline constexpr std::uint8_t codeBlock = 0x17;      // grey
inline constexpr std::uint8_t link = 0x1C;           // light red, with its reference number
inline constexpr std::uint8_t quote = 0x13;          // cyan, the bar included
inline constexpr std::uint8_t strikethrough = 0x18;  // dark grey

}  // namespace selfdoc::markdown::palette
