// Keys to actions by scan code, and the S key that flips the output path.
#include "viewer/key_reader.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

using viewer::KeyAction;

KeyAction actionOf(platform::Key key) {
    Scenario s("");
    s.machine.addKeys(script({key}));
    return viewer::readKey(*s.viewer).action;
}

TEST(ReadKey, ScanCodesSelectTheirActionsWhateverTheCharacter) {
    const struct {
        platform::Key key;
        KeyAction action;
    } cases[] = {
        {keys::left(), KeyAction::Left},
        {keys::right(), KeyAction::Right},
        {keys::home(), KeyAction::Home},
        {keys::end(), KeyAction::End},
        {keys::esc(), KeyAction::Quit},
        {keys::pageUp(), KeyAction::PageUp},
        {keys::pageDown(), KeyAction::PageDown},
        {keys::down(), KeyAction::Down},
        {keys::up(), KeyAction::Up},
        {{'4', 0x4B}, KeyAction::Left},  // the keypad with Num Lock on
        {keys::character('t'), KeyAction::Write},
        {keys::character('T'), KeyAction::Write},
        {keys::ctrl('t'), KeyAction::Write},
        {keys::alt('t'), KeyAction::Write},
        {keys::character('F'), KeyAction::Find},
        {keys::character('c'), KeyAction::Continue},
        {keys::character('n'), KeyAction::GoToLine},
        {keys::ctrl('s'), KeyAction::AutoScrollForward},
        {keys::alt('s'), KeyAction::AutoScrollForward},
        {keys::character('u'), KeyAction::AutoScrollBackward},
        {keys::function(1), KeyAction::LabelJump},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(actionOf(c.key), c.action) << int(c.key.scanCode);
    }
}

TEST(ReadKey, FunctionKeysCarryTheirLabels) {
    for (int number = 1; number <= 10; ++number) {
        Scenario s("");
        s.machine.addKeys(script({keys::function(number)}));
        const viewer::KeyCommand command = viewer::readKey(*s.viewer);
        EXPECT_EQ(command.action, KeyAction::LabelJump);
        EXPECT_EQ(command.label, '0' + number % 10);
    }
}

// Plain S flips the output path and is no action; unknown keys, shifted function keys and
// letters of no action are passed over until a key that selects one.
TEST(ReadKey, PassesOverKeysOfNoActionAndFlipsThePathOnS) {
    Scenario s("");
    s.machine.addKeys(script({keys::character('S'),
                              keys::character('x'),
                              {0x00, 0x54},
                              keys::character('1'),
                              keys::character('s'),
                              keys::character('S'),
                              keys::character('S'),
                              keys::home()}));
    EXPECT_EQ(viewer::readKey(*s.viewer).action, KeyAction::Home);
    EXPECT_EQ(s.state().screenMode.directVideo, 0);  // flipped four times
    EXPECT_EQ(s.machine.keysLeft(), 0u);
}

}  // namespace
}  // namespace selfdoc::testing
