// Keys to actions by scan code, and the S key that flips the output path.
#include "viewer/key_reader.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

using viewer::KeyAction;

// Checks key decoding in two ways: by calling readKey on a viewer that has not been run, with keys
// queued on its machine, and by sending keys through the main loop and looking at the screen or
// view they lead to. The direct tests need the C++ viewer and skip on the DOS backend; the main
// loop tests run on both. Each queue for readKey must hold a key that selects an action, because
// the result is dereferenced without a check.
KeyAction actionOf(platform::Key key) {
    Scenario s("");
    s.machine.addKeys(script({key}));
    return viewer::readKey(*s.viewer)->action;
}

TEST(ReadKey, ScanCodesSelectTheirActionsWhateverTheCharacter) {
    SKIP_ON_DOS_VIEWER("reads the KeyCommand that readKey returns");
    // The four forms of T carry different characters, 00h in the case of Alt, yet share one scan
    // code and so one action. S is listed only with Ctrl and Alt, as the plain letter selects no
    // action.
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
    SKIP_ON_DOS_VIEWER("reads the KeyCommand that readKey returns");
    for (int number = 1; number <= 10; ++number) {
        Scenario s("");
        s.machine.addKeys(script({keys::function(number)}));
        const viewer::KeyCommand command = *viewer::readKey(*s.viewer);
        EXPECT_EQ(command.action, KeyAction::LabelJump);
        // The label is a digit character: F1 gives '1' and F9 gives '9', while F10 wraps to '0'
        // because 10 % 10 is 0.
        EXPECT_EQ(command.label, '0' + number % 10);
    }
}

// Plain S flips the output path and is no action; unknown keys, shifted function keys and
// letters of no action are passed over until a key that selects one.
TEST(ReadKey, PassesOverKeysOfNoActionAndFlipsThePathOnS) {
    SKIP_ON_DOS_VIEWER("reads the KeyCommand that readKey returns");
    Scenario s("");
    s.machine.addKeys(script({keys::character('S'),
                              keys::character('x'),
                              {0x00, 0x54},
                              keys::character('1'),
                              keys::character('s'),
                              keys::character('S'),
                              keys::character('S'),
                              keys::home()}));
    // A single call takes all eight keys: it handles the flips and passes over the rest inside its
    // own loop, and returns only at Home.
    EXPECT_EQ(viewer::readKey(*s.viewer)->action, KeyAction::Home);
    EXPECT_EQ(s.state().screenMode.directVideo, 0);  // flipped four times
    EXPECT_EQ(s.machine.keysLeft(), 0u);
}

// The same keys as the main loop obeys them, so that they run on either viewer.
TEST(ReadKey, TheMainLoopTellsKeysByScanCodeWhateverTheCharacter) {
    // Each key is recognised by the prompt it opens: T asks in row 5, F and N in the status row.
    // The script ends there, so the prompt is still on screen when the row is read.
    const struct {
        platform::Key key;
        int row;
        const char* shows;
    } cases[] = {
        {keys::character('t'), 5, "  ENTER: "},
        {keys::character('T'), 5, "  ENTER: "},
        {keys::ctrl('t'), 5, "  ENTER: "},
        {keys::alt('t'), 5, "  ENTER: "},
        {keys::character('F'), 24, "Enter string:"},
        {keys::alt('f'), 24, "Enter string:"},
        {keys::character('n'), 24, "Enter line number:"},
        {keys::ctrl('n'), 24, "Enter line number:"},
    };
    for (const auto& c : cases) {
        Scenario s(numberedLines(40));
        s.run({c.key});
        EXPECT_EQ(s.row(c.row).substr(0, std::string_view(c.shows).size()), c.shows)
            << int(c.key.character) << "/" << int(c.key.scanCode);
    }
    Scenario keypad(std::string(50, 'x') + "\n");
    // Right comes first to move the offset to 20. Without it the offset would be 0 whether or not
    // the second key was obeyed.
    keypad.run({keys::right(), {'4', 0x4B}});  // the keypad's 4 with Num Lock on is Left
    EXPECT_EQ(keypad.state().view.columnOffset, 0);
}

TEST(ReadKey, FunctionKeysJumpToTheirLabelsInTheMainLoop) {
    std::vector<std::pair<int, std::string>> markers;
    for (int label = 0; label <= 9; ++label) {
        markers.push_back({10 + 3 * label, "~#" + std::to_string(label) + "here"});
    }
    for (int number = 1; number <= 10; ++number) {
        Scenario s(documentWith(60, markers));
        s.run({keys::function(number)});
        EXPECT_EQ(s.state().view.topLine, 10 + 3 * (number % 10)) << number;
    }
}

TEST(ReadKey, TheMainLoopPassesOverKeysOfNoActionAndFlipsThePathOnS) {
    Scenario s(numberedLines(40));
    // End closes the script because it moves the view, which shows that the loop got past the
    // other keys; Home would leave the top line at 0 as before.
    s.run({keys::character('S'),
           keys::character('x'),
           {0x00, 0x54},
           keys::character('1'),
           keys::character('s'),
           keys::character('S'),
           keys::character('S'),
           keys::end()});
    EXPECT_EQ(s.state().view.topLine, 17);
    EXPECT_EQ(s.state().screenMode.directVideo, 0);  // flipped four times
    s.resume({keys::character('s')});
    EXPECT_EQ(s.state().screenMode.directVideo, 1);
    EXPECT_EQ(s.row(1), padded("line 18"));  // nothing redrawn
}

}  // namespace
}  // namespace selfdoc::testing
