// The US keyboard layout as a table of scan codes and the characters they type.
#include "platform/pc_keyboard.h"

#include <array>
#include <string_view>

#include "platform/scan_codes.h"

namespace selfdoc::platform {
namespace {

// Each key of the US layout that types a character, unshifted and shifted.
struct KeyCap {
    std::uint8_t scanCode;
    char plain;
    char shifted;
};

constexpr std::array<KeyCap, 48> keyCaps = {{
    {0x29, '`', '~'},  {0x02, '1', '!'},  {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
    {0x06, '5', '%'},  {0x07, '6', '^'},  {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('},
    {0x0B, '0', ')'},  {0x0C, '-', '_'},  {0x0D, '=', '+'}, {0x10, 'q', 'Q'}, {0x11, 'w', 'W'},
    {0x12, 'e', 'E'},  {0x13, 'r', 'R'},  {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'},
    {0x17, 'i', 'I'},  {0x18, 'o', 'O'},  {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x2B, '\\', '|'}, {0x1E, 'a', 'A'},  {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},
    {0x22, 'g', 'G'},  {0x23, 'h', 'H'},  {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'},
    {0x27, ';', ':'},  {0x28, '\'', '"'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},  {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'},  {0x35, '/', '?'},  {0x39, ' ', ' '},
}};

std::optional<std::uint8_t> scanCodeTyping(char character) {
    for (const KeyCap& cap : keyCaps) {
        if (cap.plain == character || cap.shifted == character) {
            return cap.scanCode;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Key> keyForCharacter(std::uint8_t character) {
    switch (character) {
        case 0x0D:
            return Key{character, scan::enter};
        case 0x09:
            return Key{character, scan::tab};
        case 0x08:
            return Key{character, scan::backspace};
        case 0x1B:
            return Key{character, scan::escape};
        default:
            break;
    }
    if (character >= 0x01 && character <= 0x1A) {
        const auto letter = scanCodeTyping(static_cast<char>('a' + character - 1));
        return Key{character, *letter};
    }
    if (const auto scanCode = scanCodeTyping(static_cast<char>(character))) {
        return Key{character, *scanCode};
    }
    return std::nullopt;
}

}  // namespace selfdoc::platform
