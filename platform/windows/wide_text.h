// Text at the Windows API: UTF-8 inside the program, UTF-16 where Windows takes and gives
// names. Built only for Windows.
#pragma once

#include <string>
#include <string_view>

namespace selfdoc::platform::windows {

// The UTF-16 form of UTF-8 text; bytes that are not well-formed UTF-8 become U+FFFD, so no
// name is ever cut short by them.
std::wstring toWide(std::string_view utf8Text);

// The UTF-8 form of UTF-16 text, a lone surrogate as U+FFFD.
std::string fromWide(std::wstring_view wideText);

// Bytes typed into the viewer (code page 437) as UTF-8: ASCII as it is, the rest as the
// glyph the reader saw.
std::string fromCodePage437(std::string_view bytes);

// The system's own message for an error code, without its line end.
std::string systemMessage(unsigned long error);

}  // namespace selfdoc::platform::windows
