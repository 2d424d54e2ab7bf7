// drawLine: the one reader that turns a document line into a screen row, obeying its tilde
// codes as it meets them.
#pragma once

#include <cstddef>

#include "viewer/viewer_state.h"

namespace selfdoc::markup {

enum class DrawOutcome {
    Complete,   // the line end was read, 80 columns were filled, or a quit was pending
    Abandoned,  // an embedded command ended the drawing; the caller does nothing more
};

// Draws the line from position (just past the skipped columns) into a text row.
DrawOutcome drawLine(viewer::Viewer& viewer, int row, std::size_t position);

}  // namespace selfdoc::markup
