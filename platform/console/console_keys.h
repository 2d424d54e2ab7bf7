// The keys of a Windows console as the PC keyboard BIOS would have given them. The console
// reports each key as an input record (virtual key, scan code, the character typed, and the
// state of the modifier keys); this is a pure function of those fields, so that the mapping
// is tested on any host, not only where the console exists.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/machine.h"

namespace selfdoc::platform::console {

// The fields of a KEY_EVENT_RECORD that the mapping reads, with the wincon.h values of the
// modifier bits.
struct ConsoleKey {
    bool keyDown = true;
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;
    char16_t character = 0;
    std::uint32_t modifiers = 0;
};

namespace modifier {
inline constexpr std::uint32_t rightAlt = 0x0001;
inline constexpr std::uint32_t leftAlt = 0x0002;
inline constexpr std::uint32_t rightCtrl = 0x0004;
inline constexpr std::uint32_t leftCtrl = 0x0008;
inline constexpr std::uint32_t shift = 0x0010;
inline constexpr std::uint32_t numLock = 0x0020;
inline constexpr std::uint32_t enhanced = 0x0100;
}  // namespace modifier

// The PC key for a record: key releases, the modifier keys alone and records that name no
// key the viewer could know are none. Shift, Ctrl and Alt change only the function keys'
// scan codes and the character of a letter key, as on the PC and on the terminal.
std::optional<Key> pcKeyFor(const ConsoleKey& record);

}  // namespace selfdoc::platform::console
