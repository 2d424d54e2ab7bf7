// The one UTF-8 codec: strict decoding (no overlongs, surrogates or values past U+10FFFF)
// and encoding. The text import, the terminal's keys and every UTF-8 output use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace selfdoc::platform::utf8 {

struct Decoded {
    char32_t value = 0;
    std::size_t length = 0;  // 0: not a well-formed character
};

// How many bytes the character that the lead byte starts takes: 1 to 4, or 0 for a byte
// that starts none (a continuation byte, or C0h, C1h and F5h to FFh, which only overlongs
// and values past U+10FFFF begin with).
std::size_t sequenceLength(std::uint8_t lead);

// The character at the position; length 0 when the bytes there are not a whole, well-formed
// one.
Decoded decode(std::span<const std::uint8_t> bytes, std::size_t at);

bool isValid(std::span<const std::uint8_t> bytes);

// Appends the UTF-8 form of a Unicode scalar value.
void append(std::string& out, char32_t character);

}  // namespace selfdoc::platform::utf8
