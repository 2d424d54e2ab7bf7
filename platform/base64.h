// Base64 in the standard alphabet (A-Z, a-z, 0-9, "+", "/"), the form a web page carries
// its document in. Reading is strict, so that every reader of a page takes or refuses the
// same texts: blanks (space, tab, line feed, form feed, carriage return) anywhere are
// skipped; what is left must be whole groups of four characters, the last one padded with
// "=" to its length, and the bits past the last byte zero, as the writer leaves them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace selfdoc::platform::base64 {

std::string encode(std::span<const std::uint8_t> bytes);

// The bytes of the text, or the fault as a clause about the text ("it holds ...").
Result<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace selfdoc::platform::base64
