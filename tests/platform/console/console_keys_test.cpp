// The console's input records as PC keys: one table of records as the console (and wine, which
// makes them from a terminal's bytes) gives them, and the key the viewer must see.
#include "platform/console/console_keys.h"

#include <gtest/gtest.h>

namespace selfdoc::platform::console {
namespace {

namespace held = modifier;

// A console input record paired with the PC key that pcKeyFor must make of it. The table holds one
// record to a case and the single test runs through them all, with no state carried from one to
// the next. Some records yield a character with a scan code, others a scan code behind a zero
// character, and some yield nothing.
struct Case {
    const char* what;
    // In order: whether the key went down, its virtual key code, its scan code, its character and
    // the modifiers held.
    ConsoleKey record;
    // Empty where the viewer must see no key at all, as for a release or a modifier pressed alone.
    std::optional<Key> expected;
};

// With S the record already carries 0x13, which passes through; with Down Ctrl changes nothing;
// with F2 it selects another scan code.
constexpr std::uint32_t leftCtrl = held::leftCtrl;
// Alt turns S into a zero character with scan code 0x1F. The right Alt together with Ctrl is
// AltGr, which must be told apart first, or '@' would be lost.
constexpr std::uint32_t leftAlt = held::leftAlt;
// A capital arrives in the record's character. Shift itself matters for Tab, whose character
// becomes zero, and for the function keys.
constexpr std::uint32_t shift = held::shift;

// For characters the scan code follows the character, not the record: 'f' gives 0x21 although its
// record says 0x99, and 'é', which gets byte 0x82, has scan code 0. F1 to F10 count up from 0x3B
// alone, 0x54 with Shift, 0x5E with Ctrl and 0x68 with Alt, so Ctrl with F2 is 0x5E + 1 = 0x5F and
// Alt with F10 is 0x68 + 9 = 0x71.
const Case cases[] = {
    {"Esc without a character, as wine gives it", {true, 0x1B, 0x01, 0, 0}, Key{0x1B, 0x01}},
    {"Esc with its character", {true, 0x1B, 0x01, 0x1B, 0}, Key{0x1B, 0x01}},
    {"a key's release", {false, 0x41, 0x1E, u'a', 0}, std::nullopt},
    {"Shift alone", {true, 0x10, 0x2A, 0, shift}, std::nullopt},
    {"Ctrl alone", {true, 0x11, 0x1D, 0, leftCtrl}, std::nullopt},
    {"Alt alone", {true, 0x12, 0x38, 0, leftAlt}, std::nullopt},
    {"Caps Lock", {true, 0x14, 0x3A, 0, 0}, std::nullopt},
    {"the Windows key", {true, 0x5B, 0x5B, 0, held::enhanced}, std::nullopt},
    {"a record that names no key", {true, 0, 0, 0, 0}, std::nullopt},
    {"a letter", {true, 0x54, 0x14, u't', 0}, Key{'t', 0x14}},
    {"a capital", {true, 0x54, 0x14, u'T', shift}, Key{'T', 0x14}},
    {"a letter's scan code from its character, not the record",
     {true, 0x46, 0x99, u'f', 0},
     Key{'f', 0x21}},
    {"Ctrl with a letter", {true, 0x53, 0x1F, 0x13, leftCtrl}, Key{0x13, 0x1F}},
    {"Alt with a letter", {true, 0x53, 0x1F, u's', leftAlt}, Key{0x00, 0x1F}},
    {"AltGr types its character",
     {true, 0x51, 0x10, u'@', held::rightAlt | leftCtrl},
     Key{'@', 0x03}},
    {"Enter", {true, 0x0D, 0x1C, 0x0D, 0}, Key{0x0D, 0x1C}},
    {"the keypad's Enter", {true, 0x0D, 0x1C, 0x0D, held::enhanced}, Key{0x0D, 0x1C}},
    {"Backspace", {true, 0x08, 0x0E, 0x08, 0}, Key{0x08, 0x0E}},
    {"Tab", {true, 0x09, 0x0F, 0x09, 0}, Key{0x09, 0x0F}},
    {"Shift with Tab", {true, 0x09, 0x0F, 0x09, shift}, Key{0x00, 0x0F}},
    {"Space", {true, 0x20, 0x39, u' ', 0}, Key{' ', 0x39}},
    {"Up", {true, 0x26, 0x48, 0, held::enhanced}, Key{0x00, 0x48}},
    {"Down", {true, 0x28, 0x50, 0, held::enhanced}, Key{0x00, 0x50}},
    {"Left", {true, 0x25, 0x4B, 0, 0}, Key{0x00, 0x4B}},
    {"Right", {true, 0x27, 0x4D, 0, 0}, Key{0x00, 0x4D}},
    {"Home", {true, 0x24, 0x47, 0, 0}, Key{0x00, 0x47}},
    {"End", {true, 0x23, 0x4F, 0, 0}, Key{0x00, 0x4F}},
    {"PgUp", {true, 0x21, 0x49, 0, 0}, Key{0x00, 0x49}},
    {"PgDn", {true, 0x22, 0x51, 0, 0}, Key{0x00, 0x51}},
    {"Insert", {true, 0x2D, 0x52, 0, 0}, Key{0x00, 0x52}},
    {"Delete", {true, 0x2E, 0x53, 0, 0}, Key{0x00, 0x53}},
    {"Ctrl with Down is Down", {true, 0x28, 0x50, 0, leftCtrl}, Key{0x00, 0x50}},
    {"the keypad's 5 with Num Lock off", {true, 0x0C, 0x4C, 0, 0}, Key{0x00, 0x4C}},
    {"the keypad's 8 with Num Lock on", {true, 0x68, 0x48, u'8', held::numLock}, Key{'8', 0x48}},
    {"the keypad's 7 with Num Lock on", {true, 0x67, 0x47, u'7', held::numLock}, Key{'7', 0x47}},
    {"the keypad's 0 with Num Lock on", {true, 0x60, 0x52, u'0', held::numLock}, Key{'0', 0x52}},
    {"the keypad's 5 with Num Lock on", {true, 0x65, 0x4C, u'5', held::numLock}, Key{'5', 0x4C}},
    {"F1", {true, 0x70, 0x3B, 0, 0}, Key{0x00, 0x3B}},
    {"F10", {true, 0x79, 0x44, 0, 0}, Key{0x00, 0x44}},
    {"Shift with F1", {true, 0x70, 0x3B, 0, shift}, Key{0x00, 0x54}},
    {"Ctrl with F2", {true, 0x71, 0x3C, 0, leftCtrl}, Key{0x00, 0x5F}},
    {"Alt with F10", {true, 0x79, 0x44, 0, leftAlt}, Key{0x00, 0x71}},
    {"Alt wins over Ctrl and Shift",
     {true, 0x70, 0x3B, 0, leftAlt | leftCtrl | shift},
     Key{0x00, 0x68}},
    {"F11", {true, 0x7A, 0x57, 0, 0}, Key{0x00, 0x85}},
    {"Shift with F12", {true, 0x7B, 0x58, 0, shift}, Key{0x00, 0x88}},
    {"a character beyond ASCII is its code page 437 byte",
     {true, 0xDE, 0x28, u'é', 0},
     Key{0x82, 0x00}},
    {"a character code page 437 lacks", {true, 0x41, 0x1E, u'\u20AC', 0}, std::nullopt},
    {"half of a surrogate pair", {true, 0x41, 0x1E, 0xD83D, 0}, std::nullopt},
};

TEST(ConsoleKeys, RecordsBecomeThePcKeysTheTerminalDecoderGives) {
    for (const Case& c : cases) {
        const auto key = pcKeyFor(c.record);
        // Has to stop the test on a mismatch: past this line, a key that is present means that
        // c.expected holds one too and may be read.
        ASSERT_EQ(key.has_value(), c.expected.has_value()) << c.what;
        if (key) {
            // The two halves are compared apart, so a failure tells which of them is wrong.
            EXPECT_EQ(key->character, c.expected->character) << c.what;
            EXPECT_EQ(key->scanCode, c.expected->scanCode) << c.what;
        }
    }
}

}  // namespace
}  // namespace selfdoc::platform::console
