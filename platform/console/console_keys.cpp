// Virtual keys to PC scan codes. The console's own scan code is not trusted: under wine it is
// made up from the terminal's bytes, and a layout other than the US one moves it. Keys are
// known by their virtual key, characters by the US layout, as the terminal decoder knows them.
#include "platform/console/console_keys.h"

#include <array>

#include "platform/cp437.h"
#include "platform/pc_keyboard.h"
#include "platform/scan_codes.h"

namespace selfdoc::platform::console {
namespace {

// Virtual key codes (winuser.h) of the keys the mapping tells apart.
namespace vk {
constexpr std::uint16_t backspace = 0x08;
constexpr std::uint16_t tab = 0x09;
constexpr std::uint16_t clear = 0x0C;
constexpr std::uint16_t enter = 0x0D;
constexpr std::uint16_t shift = 0x10;
constexpr std::uint16_t control = 0x11;
constexpr std::uint16_t menu = 0x12;
constexpr std::uint16_t pause = 0x13;
constexpr std::uint16_t capsLock = 0x14;
constexpr std::uint16_t escape = 0x1B;
constexpr std::uint16_t leftWindows = 0x5B;
constexpr std::uint16_t applications = 0x5D;
constexpr std::uint16_t numpad0 = 0x60;
constexpr std::uint16_t numpad9 = 0x69;
constexpr std::uint16_t f1 = 0x70;
constexpr std::uint16_t f10 = 0x79;
constexpr std::uint16_t f12 = 0x7B;
constexpr std::uint16_t numLock = 0x90;
constexpr std::uint16_t scrollLock = 0x91;
constexpr std::uint16_t leftShift = 0xA0;
constexpr std::uint16_t rightMenu = 0xA5;
}  // namespace vk

struct Mapped {
    std::uint16_t virtualKey;
    std::uint8_t scanCode;
};

// The keys that type no character: the cursor block and the keypad with Num Lock off.
constexpr std::array<Mapped, 11> cursorKeys = {{
    {0x21, scan::pageUp},
    {0x22, scan::pageDown},
    {0x23, scan::end},
    {0x24, scan::home},
    {0x25, scan::left},
    {0x26, scan::up},
    {0x27, scan::right},
    {0x28, scan::down},
    {0x2D, scan::insert},
    {0x2E, scan::del},
    {vk::clear, 0x4C},  // keypad 5
}};

// The keypad's digits with Num Lock on keep the scan codes of the keys they share.
constexpr std::array<std::uint8_t, 10> keypadDigitScanCodes = {
    scan::insert, scan::end,   scan::down, scan::pageDown, scan::left,
    0x4C,         scan::right, scan::home, scan::up,       scan::pageUp};

struct Held {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

Held heldBy(std::uint32_t modifiers) {
    return {(modifiers & modifier::shift) != 0,
            (modifiers & (modifier::leftCtrl | modifier::rightCtrl)) != 0,
            (modifiers & (modifier::leftAlt | modifier::rightAlt)) != 0};
}

// The modifier and lock keys, the Windows and menu keys, and Pause: the BIOS gives no key
// for any of them.
bool givesNoKey(std::uint16_t virtualKey) {
    return virtualKey == vk::shift || virtualKey == vk::control || virtualKey == vk::menu ||
           virtualKey == vk::pause || virtualKey == vk::capsLock || virtualKey == vk::numLock ||
           virtualKey == vk::scrollLock ||
           (virtualKey >= vk::leftWindows && virtualKey <= vk::applications) ||
           (virtualKey >= vk::leftShift && virtualKey <= vk::rightMenu);
}

// F1 to F10 and F11, F12 under Alt, Ctrl and Shift (Alt before Ctrl before Shift) have scan
// codes of their own.
Key functionKey(std::uint16_t virtualKey, Held held) {
    if (virtualKey <= vk::f10) {
        const int base = held.alt ? 0x68 : held.ctrl ? 0x5E : held.shift ? 0x54 : scan::f1;
        return {0x00, static_cast<std::uint8_t>(base + virtualKey - vk::f1)};
    }
    const int base = held.alt ? 0x8B : held.ctrl ? 0x89 : held.shift ? 0x87 : 0x85;
    return {0x00, static_cast<std::uint8_t>(base + virtualKey - vk::f10 - 1)};
}

std::optional<Key> cursorKey(std::uint16_t virtualKey) {
    for (const Mapped& key : cursorKeys) {
        if (key.virtualKey == virtualKey) {
            return Key{0x00, key.scanCode};
        }
    }
    return std::nullopt;
}

// A key that types an ASCII character. Alt with a letter or digit gives the key's scan code
// and no character, as the BIOS does; Ctrl with Alt is AltGr, which types characters.
// A character beyond ASCII is its code page 437 byte with no scan code, as the terminal
// decoder gives it; one code page 437 lacks is no key.
std::optional<Key> characterKey(char16_t character, Held held) {
    if (character == 0 || (character >= 0xD800 && character < 0xE000)) {
        return std::nullopt;
    }
    if (character > 0x7F) {
        const auto byte = cp437::byteFor(character);
        return byte ? std::optional(Key{*byte, 0x00}) : std::nullopt;
    }
    const auto key = keyForCharacter(static_cast<std::uint8_t>(character));
    if (!key) {
        return std::nullopt;
    }
    if (held.alt && !held.ctrl) {
        return Key{0x00, key->scanCode};
    }
    return key;
}

}  // namespace

std::optional<Key> pcKeyFor(const ConsoleKey& record) {
    const std::uint16_t virtualKey = record.virtualKey;
    if (!record.keyDown || givesNoKey(virtualKey)) {
        return std::nullopt;
    }
    const Held held = heldBy(record.modifiers);
    switch (virtualKey) {
        case vk::escape:
            return Key{character::escape, scan::escape};  // wine gives it no character
        case vk::enter:
            return Key{character::enter, scan::enter};
        case vk::backspace:
            return Key{character::backspace, scan::backspace};
        case vk::tab:
            return held.shift ? Key{0x00, scan::tab} : Key{0x09, scan::tab};
        default:
            break;
    }
    if (virtualKey >= vk::f1 && virtualKey <= vk::f12) {
        return functionKey(virtualKey, held);
    }
    if (virtualKey >= vk::numpad0 && virtualKey <= vk::numpad9 && record.character != 0) {
        const auto digit = static_cast<std::size_t>(virtualKey - vk::numpad0);
        return Key{static_cast<std::uint8_t>('0' + digit), keypadDigitScanCodes[digit]};
    }
    if (const auto key = cursorKey(virtualKey); key && record.character == 0) {
        return key;
    }
    return characterKey(record.character, held);
}

}  // namespace selfdoc::platform::console
