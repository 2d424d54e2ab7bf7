// The header row and the blank text area under it.
#pragma once

#include <cstdint>

#include "screen/text_screen.h"
#include "state/viewer_state.h"

namespace selfdoc::drawing {

// Row 0: the header line's first 80 cells in the header attribute, through the mode's path.
void drawHeaderLine(screen::TextScreen& screen, state::ScreenMode& mode,
                    const state::HeaderLine& header);
// Rows 1 to 23 blank in the text attribute, then the header row.
void clearTextArea(screen::TextScreen& screen, state::ScreenMode& mode, std::uint8_t textAttribute,
                   const state::HeaderLine& header);

}  // namespace selfdoc::drawing
