// The viewer's life: start-up, the main loop and exit.
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc::viewer {

// Runs the viewer until the program ends (state.ended). A display in a mode other than
// 2, 3 or 7 is refused with a message and nothing drawn. Keyboard errors of the machine
// (KeyboardClosed) pass through to the caller.
void runViewer(Viewer& viewer);

// The main loop alone, from its next turn: for a viewer already started.
void runMainLoop(Viewer& viewer);

// Carries out the transfers that drawings recorded, one after another, until none is left.
void carryOutTransfers(Viewer& viewer);

// Blanks the status row in 17h, rests the cursor at row 23, column 0 and ends the program.
void exitViewer(Viewer& viewer);

}  // namespace selfdoc::viewer
