// Drawing the screen: the header row, the text rows from the view, and the whole redraw.
#pragma once

#include "markup/draw_line.h"
#include "viewer/viewer_state.h"

namespace selfdoc::viewer {

inline constexpr std::uint8_t headerAttribute = 0x70;

// Blanks the text area in textAttribute, draws the header, the 23 rows and the status row.
void redrawView(Viewer& viewer);
// Rows 1 to 23 blank in textAttribute, then the header row.
void clearTextArea(Viewer& viewer);
void drawHeaderLine(Viewer& viewer);
markup::DrawOutcome drawRows(Viewer& viewer);
// One document line into one row, after skipping columnOffset raw bytes of it.
markup::DrawOutcome drawTextRow(Viewer& viewer, int row, int line);
// The top of the document: view reset, the leading colour code read again, a full redraw.
void goToTop(Viewer& viewer);

}  // namespace selfdoc::viewer
