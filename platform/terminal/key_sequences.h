// What a terminal's keys send without the terminal's own description: the escape sequences
// the usual terminals agree on, and the keys single bytes give.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/machine.h"

namespace selfdoc::platform::terminal {

// A key that gives no character, only its scan code: the cursor, editing and function keys.
constexpr Key extendedKey(std::uint8_t scanCode) {
    return {0x00, scanCode};
}

// One entry of the constant table below.
struct KeySequence {
    std::string_view bytes;
    Key key;
};

// The unmodified escape sequences of the usual terminals (xterm, VT100 and VT220, rxvt, the
// Linux console, tmux and screen): cursor and editing keys in both cursor modes, the keypad in
// application mode, F1 to F12. Shift, Ctrl and Alt forms are read from these by the decoder.
std::span<const KeySequence> standardKeySequences();

// The key a single byte gives outside an escape sequence, ESC aside.
std::optional<Key> keyForByte(std::uint8_t byte);

}  // namespace selfdoc::platform::terminal
