// Embedded commands: "~/" and a command byte, obeyed as the line is drawn. A command that
// hands control elsewhere records its transfer in the state and ends the drawing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "markup/draw_line.h"

namespace selfdoc::markup {

struct CommandOutcome {
    bool drawingEnded = false;  // the command took control away from the drawing
    std::size_t position = 0;   // where drawing goes on when it did not
};

// Called with the position just after "~/"; the command byte is always consumed.
CommandOutcome obeyEmbeddedCommand(const LineContext& context, std::size_t position);

// Whether the byte after "~/" selects a command.
bool isEmbeddedCommand(std::uint8_t letter);
// Whether the command hands control on (a transfer) or leaves a request for the main loop:
// a drawing that the cycle guard holds back passes over exactly these.
bool handsControlOn(std::uint8_t letter);

}  // namespace selfdoc::markup
