// The status row: key help, and the Row and Col fields that follow the view.
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc::viewer {

inline constexpr std::uint8_t statusAttribute = 0x70;

// Writes topLine + 1 into the Row field and columnOffset + 1 into the Col field, keeping
// their last four and three decimal digits, then draws the row.
void updateStatusLine(Viewer& viewer);
// Draws row 24 as statusLine stands, after resting the hardware cursor at row 23, column 0.
void drawStatusLine(Viewer& viewer);

}  // namespace selfdoc::viewer
