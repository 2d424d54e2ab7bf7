// The status row: key help, and the Row and Col fields that follow the view.
#pragma once

#include "screen/text_screen.h"
#include "state/viewer_state.h"

namespace selfdoc::drawing {

// Writes topLine + 1 into the Row field and columnOffset + 1 into the Col field, keeping
// their last four and three decimal digits, then draws the row.
void updateStatusLine(screen::TextScreen& screen, state::ScreenMode& mode,
                      const state::ViewState& view, state::StatusLine& statusLine);
// Draws row 24 as statusLine stands, after resting the hardware cursor at row 23, column 0.
void drawStatusLine(screen::TextScreen& screen, state::ScreenMode& mode,
                    const state::StatusLine& statusLine);

}  // namespace selfdoc::drawing
