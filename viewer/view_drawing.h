// Drawing the view: the whole redraw, the text rows from the view through markup, and the
// top of the document.
#pragma once

#include "markup/draw_line.h"
#include "viewer/viewer.h"

namespace selfdoc::viewer {

// Blanks the text area in textAttribute, draws the header, the 23 rows and the status row.
void redrawView(Viewer& viewer);
// Rows 1 to 23 blank in textAttribute, then the header row.
void clearTextArea(Viewer& viewer);
markup::DrawOutcome drawRows(Viewer& viewer);
// One document line into one row, after skipping columnOffset raw bytes of it.
markup::DrawOutcome drawTextRow(Viewer& viewer, int row, int line);
// The status row with the Row and Col of the view.
void updateStatusLine(Viewer& viewer);
// Takes the colour code the document may begin with as the text colour.
void readLeadingColour(Viewer& viewer);
// The top of the document: view reset, the leading colour code read again, a full redraw.
void goToTop(Viewer& viewer);

}  // namespace selfdoc::viewer
