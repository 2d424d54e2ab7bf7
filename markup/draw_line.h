// drawLine: the one reader that turns a document line into a screen row, obeying its tilde
// codes as it meets them.
#pragma once

#include <cstddef>

#include "image/document_image.h"
#include "platform/machine.h"
#include "screen/text_screen.h"
#include "state/viewer_state.h"

namespace selfdoc::markup {

enum class DrawOutcome {
    Complete,   // the line end was read, 80 columns were filled, or a quit was pending
    Abandoned,  // an embedded command ended the drawing; the caller does nothing more
};

// What a line's codes reach while it is drawn: the keyboard (a wait), the screen, the
// document, and the state its codes and commands change (colour, flags, header and status
// lines, the search string, the view, the cycle guard and the transfer they record).
struct LineContext {
    platform::Machine& machine;
    screen::TextScreen& screen;
    const image::DocumentImage& image;
    state::ViewerState& state;
};

// Draws the line from position (just past the skipped columns) into a text row.
DrawOutcome drawLine(const LineContext& context, int row, std::size_t position);

}  // namespace selfdoc::markup
