// The standard table of terminal key sequences, and the key a single byte gives.
#include "platform/terminal/key_sequences.h"

#include "platform/pc_keyboard.h"
#include "platform/scan_codes.h"

namespace selfdoc::platform::terminal {
namespace {

constexpr std::uint8_t keypadFive = 0x4C;

// F1 to F10 by number from 1.
constexpr Key function(int number) {
    return extendedKey(static_cast<std::uint8_t>(scan::f1 + number - 1));
}

// A constant table rather than one built at start-up: building it took some 5 KB of code in
// every packed document.
constexpr KeySequence standardTable[] = {
    {"\x1B[A", extendedKey(scan::up)},
    {"\x1BOA", extendedKey(scan::up)},
    {"\x1B[B", extendedKey(scan::down)},
    {"\x1BOB", extendedKey(scan::down)},
    {"\x1B[C", extendedKey(scan::right)},
    {"\x1BOC", extendedKey(scan::right)},
    {"\x1B[D", extendedKey(scan::left)},
    {"\x1BOD", extendedKey(scan::left)},
    {"\x1B[H", extendedKey(scan::home)},
    {"\x1BOH", extendedKey(scan::home)},
    {"\x1B[1~", extendedKey(scan::home)},
    {"\x1B[7~", extendedKey(scan::home)},
    {"\x1B[F", extendedKey(scan::end)},
    {"\x1BOF", extendedKey(scan::end)},
    {"\x1B[4~", extendedKey(scan::end)},
    {"\x1B[8~", extendedKey(scan::end)},
    {"\x1B[5~", extendedKey(scan::pageUp)},
    {"\x1B[6~", extendedKey(scan::pageDown)},
    {"\x1B[2~", extendedKey(scan::insert)},
    {"\x1B[3~", extendedKey(scan::del)},
    {"\x1B[E", extendedKey(keypadFive)},
    {"\x1BOE", extendedKey(keypadFive)},
    {"\x1B[G", extendedKey(keypadFive)},
    {"\x1B[Z", extendedKey(scan::tab)},
    // The PC keypad's keys with Num Lock on: the character, and the scan code of the key,
    // which the viewer goes by (keypad 8 is Up there, and keypad 7 Home in a prompt).
    {"\x1BOp", {'0', scan::insert}},
    {"\x1BOq", {'1', scan::end}},
    {"\x1BOr", {'2', scan::down}},
    {"\x1BOs", {'3', scan::pageDown}},
    {"\x1BOt", {'4', scan::left}},
    {"\x1BOu", {'5', keypadFive}},
    {"\x1BOv", {'6', scan::right}},
    {"\x1BOw", {'7', scan::home}},
    {"\x1BOx", {'8', scan::up}},
    {"\x1BOy", {'9', scan::pageUp}},
    {"\x1BOn", {'.', scan::del}},
    {"\x1BOj", {'*', 0x37}},
    {"\x1BOk", {'+', 0x4E}},
    {"\x1BOm", {'-', 0x4A}},
    {"\x1BOo", {'/', 0x35}},
    {"\x1BOM", {0x0D, scan::enter}},
    {"\x1BOX", {'=', 0x0D}},
    {"\x1BOI", {0x09, scan::tab}},
    {"\x1BO ", {' ', scan::space}},
    // The Linux console sends the PC keypad's plus as the VT keypad's comma.
    {"\x1BOl", {'+', 0x4E}},
    // F1 to F4 as SS3 P to S and CSI 11~ to 14~; F5 to F10 as CSI 15~, 17~ to 21~, F1 to F5
    // on the Linux console as CSI [A to [E.
    {"\x1B[11~", function(1)},
    {"\x1B[12~", function(2)},
    {"\x1B[13~", function(3)},
    {"\x1B[14~", function(4)},
    {"\x1B[15~", function(5)},
    {"\x1B[17~", function(6)},
    {"\x1B[18~", function(7)},
    {"\x1B[19~", function(8)},
    {"\x1B[20~", function(9)},
    {"\x1B[21~", function(10)},
    {"\x1BOP", function(1)},
    {"\x1BOQ", function(2)},
    {"\x1BOR", function(3)},
    {"\x1BOS", function(4)},
    {"\x1B[[A", function(1)},
    {"\x1B[[B", function(2)},
    {"\x1B[[C", function(3)},
    {"\x1B[[D", function(4)},
    {"\x1B[[E", function(5)},
    // F11 and F12 as CSI 23~ and 24~, and CSI 25~ to 34~ (the VT220's F13 to F20) as rxvt and
    // the Linux console send them for Shift with F3 to F10.
    {"\x1B[23~", extendedKey(scan::f11)},
    {"\x1B[24~", extendedKey(scan::f11 + 1)},
    {"\x1B[25~", extendedKey(0x56)},
    {"\x1B[26~", extendedKey(0x57)},
    {"\x1B[28~", extendedKey(0x58)},
    {"\x1B[29~", extendedKey(0x59)},
    {"\x1B[31~", extendedKey(0x5A)},
    {"\x1B[32~", extendedKey(0x5B)},
    {"\x1B[33~", extendedKey(0x5C)},
    {"\x1B[34~", extendedKey(0x5D)},
};

}  // namespace

std::span<const KeySequence> standardKeySequences() {
    return standardTable;
}

std::optional<Key> keyForByte(std::uint8_t byte) {
    switch (byte) {
        case 0x00:
            return Key{0x00, 0x03};
        case 0x0A:
            return Key{0x0A, scan::enter};
        case 0x7F:
        case 0x08:
            return Key{0x08, scan::backspace};  // the erase key, whichever byte it sends
        case 0x1C:
            return Key{0x1C, 0x2B};
        case 0x1D:
            return Key{0x1D, 0x1B};
        case 0x1E:
            return Key{0x1E, 0x07};
        case 0x1F:
            return Key{0x1F, 0x0C};
        default:
            break;
    }
    if (byte >= 0x80) {
        return std::nullopt;
    }
    return keyForCharacter(byte);
}

}  // namespace selfdoc::platform::terminal
