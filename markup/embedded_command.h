// Embedded commands: "~/" and a command byte, obeyed as the line is drawn.
#pragma once

#include <cstddef>

#include "viewer/viewer_state.h"

namespace selfdoc::markup {

struct CommandOutcome {
    bool drawingEnded = false;  // the command took control away from the drawing
    std::size_t position = 0;   // where drawing goes on when it did not
};

// Called with the position just after "~/"; the command byte is always consumed.
CommandOutcome obeyEmbeddedCommand(viewer::Viewer& viewer, std::size_t position);

}  // namespace selfdoc::markup
