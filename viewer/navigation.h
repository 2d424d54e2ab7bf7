// Moving the view by keys, and the one-line scrolls that move it without a full redraw.
#pragma once

#include "markup/draw_line.h"
#include "viewer/viewer.h"

namespace selfdoc::viewer {

inline constexpr int pageLines = platform::textRows;
using state::columnStep;
using state::widestColumnOffset;

// A view whose top line is entryCount less this shows the last line in row 23.
inline constexpr int entriesBelowLastTop = pageLines + 1;

// The top line that puts the last line in row 23; 0 for a document of 23 lines or fewer.
// Derived from the document, never stored.
int lastTopLine(const Viewer& viewer);
// Brings topLine into 0 .. lastTopLine.
void clampTop(Viewer& viewer);

// One line on: the text area moves up through the BIOS and only row 23 is drawn. Does
// nothing where the view cannot move. Does not touch the status row.
markup::DrawOutcome scrollViewDown(Viewer& viewer);
// One line back, drawing only row 1; nothing at the top.
markup::DrawOutcome scrollViewUp(Viewer& viewer);

// The key actions, each with the screen work it needs: a full redraw, the status row only,
// or nothing at all.
void moveLeft(Viewer& viewer);
void moveRight(Viewer& viewer);
void moveToEnd(Viewer& viewer);
void pageUp(Viewer& viewer);
void pageDown(Viewer& viewer);
void lineDown(Viewer& viewer);
void lineUp(Viewer& viewer);

}  // namespace selfdoc::viewer
