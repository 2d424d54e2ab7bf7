// Reading the reader's keys in the main loop: each key becomes one of sixteen actions.
#pragma once

#include <cstdint>

#include "viewer/viewer_state.h"

namespace selfdoc::viewer {

enum class KeyAction : std::uint8_t {
    LabelJump,
    Left,
    Right,
    Home,
    End,
    Quit,
    PageUp,
    PageDown,
    Down,
    Up,
    Write,
    Find,
    Continue,
    GoToLine,
    AutoScrollForward,
    AutoScrollBackward,
};

struct KeyCommand {
    KeyAction action = KeyAction::Quit;
    std::uint8_t label = 0;  // "1" to "9" or "0", for LabelJump
};

// Waits for a key that selects an action. Keys are told apart by scan code; only the S key's
// characters "S" and "s" are looked at: they flip directVideo and are no action.
KeyCommand readKey(Viewer& viewer);

}  // namespace selfdoc::viewer
