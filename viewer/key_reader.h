// Reading the reader's keys in the main loop: each key becomes one of sixteen actions.
#pragma once

#include <array>
#include <cstdint>

#include "platform/scan_codes.h"
#include "viewer/viewer.h"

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

// Which key selects which action, by scan code. The function keys F1 to F10 select
// LabelJump with their label and are not in the table.
struct KeyBinding {
    std::uint8_t scanCode = 0;
    KeyAction action = KeyAction::Quit;
};

inline constexpr std::array<KeyBinding, 15> keyBindings{{
    {platform::scan::left, KeyAction::Left},
    {platform::scan::right, KeyAction::Right},
    {platform::scan::home, KeyAction::Home},
    {platform::scan::end, KeyAction::End},
    {platform::scan::escape, KeyAction::Quit},
    {platform::scan::pageUp, KeyAction::PageUp},
    {platform::scan::pageDown, KeyAction::PageDown},
    {platform::scan::down, KeyAction::Down},
    {platform::scan::up, KeyAction::Up},
    {platform::scan::letterT, KeyAction::Write},
    {platform::scan::letterF, KeyAction::Find},
    {platform::scan::letterC, KeyAction::Continue},
    {platform::scan::letterN, KeyAction::GoToLine},
    {platform::scan::letterS, KeyAction::AutoScrollForward},
    {platform::scan::letterU, KeyAction::AutoScrollBackward},
}};

// Waits for a key that selects an action. Keys are told apart by scan code; only the S key's
// characters "S" and "s" are looked at: they flip directVideo and are no action.
platform::KeyResult<KeyCommand> readKey(Viewer& viewer);

}  // namespace selfdoc::viewer
