// Code page 437, the PC's own character set: the glyph each of the 256 byte values shows on
// the screen, and the way back from a Unicode character to its byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace selfdoc::platform::cp437 {

// The Unicode character that shows the byte's PC glyph; 00h shows as a blank.
char32_t glyphOf(std::uint8_t byte);

// The glyph as UTF-8.
std::string glyphUtf8(std::uint8_t byte);

// The one conversion of stored text to UTF-8 that every output shares (the pipe, unpack
// --utf-8, info, the page's download and print): each byte becomes the glyph the screen
// shows for it, 01h to 1Fh and 7Fh included, and 00h a space.
std::string rowUtf8(std::span<const std::uint8_t> row);

// Lines of stored text (CR LF ends) as UTF-8 with LF ends: every CR LF, and any CR or LF
// standing alone, becomes one LF; every other byte converts as rowUtf8 converts it.
std::string textUtf8(std::span<const std::uint8_t> text);

// The byte whose glyph, or whose ASCII meaning, is the character; none for a character that
// code page 437 cannot show. ASCII (U+0000 to U+007F) keeps its own byte, so text and control
// codes such as TAB pass unchanged.
std::optional<std::uint8_t> byteFor(char32_t character);

}  // namespace selfdoc::platform::cp437
