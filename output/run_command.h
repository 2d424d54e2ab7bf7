// Running a command named in the document, with the whole screen handed to it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/machine.h"
#include "screen/text_screen.h"
#include "state/screen_mode.h"

namespace selfdoc::output {

// A command tail as a program is handed it: a count, then "/C ", the command text and a CR.
// The count is the number of characters before the CR.
struct CommandTail {
    static constexpr std::size_t textLimit = 123;  // 126 characters before the CR at most

    std::uint8_t count = 0;
    std::array<std::uint8_t, 128> bytes{};

    std::string_view commandText() const;
};

// The tail for the braced text at position (just after the "{"), copied raw up to "}" or
// CR; none for a text longer than a tail can carry.
std::optional<CommandTail> buildCommandTail(const std::vector<std::uint8_t>& text,
                                            std::size_t position);

// Whether the document may run its commands. When it may not, the command screen names the
// command that was not run and says how the reader can allow it.
struct CommandPermission {
    bool allowed = true;
    std::string howToAllow;
};

// Given the position just after the X of "~/X": without a "{" there nothing happens.
// Otherwise the screen is blanked in the command screen's attribute, the command runs (or,
// not permitted, is named), and the continue message waits for a key. A text too long for a
// tail is not run, and ends as a run that failed. Gives KeyboardClosed when no key can come
// to go on.
platform::KeyResult<std::monostate> runDocumentCommand(platform::Machine& machine,
                                                       screen::TextScreen& screen,
                                                       state::ScreenMode& mode,
                                                       const std::vector<std::uint8_t>& text,
                                                       std::size_t position,
                                                       const CommandPermission& permission);

}  // namespace selfdoc::output
