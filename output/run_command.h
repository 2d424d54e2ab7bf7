// Running a command named in the document, with the whole screen handed to it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "viewer/viewer_state.h"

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

// Given the position just after the X of "~/X": without a "{" there nothing happens.
// Otherwise the screen is blanked in 1Fh, the command runs, and the continue message waits
// for a key. A text too long for a tail is not run, and ends as a run that failed.
void runDocumentCommand(viewer::Viewer& viewer, std::size_t position);

}  // namespace selfdoc::output
