// The PC keyboard of a US layout: which key (character code and scan code) types each ASCII
// character. Both the terminal's key decoder and the tests speak in these pairs.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/machine.h"

namespace selfdoc::platform {

// The key press that gives the character: printable ASCII with or without Shift, Enter (0Dh),
// Tab (09h), Backspace (08h), Esc (1Bh) and Ctrl with a letter (01h to 1Ah).
std::optional<Key> keyForCharacter(std::uint8_t character);

}  // namespace selfdoc::platform
