// The keys that type each ASCII character.
#include "platform/pc_keyboard.h"

#include <gtest/gtest.h>

namespace selfdoc::platform {
namespace {

// Checks keyForCharacter against pairs of a character and the key that types it. Shift and Ctrl
// change the character but not the scan code: 's', 'S' and 0x13 all expect 0x1F.
TEST(PcKeyboard, CharactersComeFromTheirUsLayoutKeys) {
    const struct {
        std::uint8_t character;
        Key key;
    } cases[] = {
        {'a', {'a', 0x1E}},   {'S', {'S', 0x1F}},   {'s', {'s', 0x1F}},   {'1', {'1', 0x02}},
        {'!', {'!', 0x02}},   {'0', {'0', 0x0B}},   {'~', {'~', 0x29}},   {' ', {' ', 0x39}},
        {'{', {'{', 0x1A}},   {'?', {'?', 0x35}},   {0x0D, {0x0D, 0x1C}}, {0x1B, {0x1B, 0x01}},
        {0x08, {0x08, 0x0E}}, {0x13, {0x13, 0x1F}}, {0x14, {0x14, 0x14}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyForCharacter(c.character), c.key) << int(c.character);
    }
    // ASCII ends at 0x7F, so the first value past it has no key.
    EXPECT_EQ(keyForCharacter(0x80), std::nullopt);
}

}  // namespace
}  // namespace selfdoc::platform
