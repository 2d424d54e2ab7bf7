// The viewer's life: start-up, the main loop and exit, and the Viewer that owns the state.
#pragma once

#include "image/document_image.h"
#include "markup/draw_line.h"
#include "output/run_command.h"
#include "platform/machine.h"
#include "prompts/search.h"
#include "screen/text_screen.h"
#include "state/viewer_state.h"

namespace selfdoc::viewer {

// How the viewer is started.
struct ViewerOptions {
    // Whether the document may run its commands; a file opened for viewing may not unless
    // the reader allows it, a packed document may.
    output::CommandPermission commands;
};

// The viewer at work: its machine, its document, its options and its state.
struct Viewer {
    Viewer(platform::Machine& machineIn, const image::DocumentImage& imageIn,
           ViewerOptions optionsIn = {});
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // What drawing a document line reaches.
    markup::LineContext lineContext() { return {machine, screen, image, state}; }

    platform::Machine& machine;
    const image::DocumentImage& image;
    ViewerOptions options;
    state::ViewerState state;
    screen::TextScreen screen;
    // Where set, label jumps look the marker up here instead of walking the text: for the
    // checks, which press every function key on every screen. An index of this image.
    const prompts::LabelIndex* labels = nullptr;
};

// How a run of the viewer ended: the program ended (state.ended), or no key could arrive
// again (the machine's KeyboardClosed), where the viewer stopped with the screen as it
// stood; the main loop may be run again once keys can come.
enum class RunEnd { Ended, KeyboardClosed };

// Runs the viewer until the program ends or the keyboard closes. A display in a mode other
// than 2, 3 or 7 is refused with a message and nothing drawn.
RunEnd runViewer(Viewer& viewer);

// Starts the viewer on a document that replaces the one it showed, at the view it had: the
// top line brought within the new length, the whole view drawn. False when the display is
// refused, as at start-up. The main loop goes on with runMainLoop.
bool resumeViewer(Viewer& viewer, state::ViewState view);

// The main loop alone, from its next turn: for a viewer already started.
RunEnd runMainLoop(Viewer& viewer);

// Carries out the transfers that drawings recorded, one after another, until none is left.
void carryOutTransfers(Viewer& viewer);

// Blanks the status row in the exit attribute, rests the cursor at row 23, column 0 and ends
// the program.
void exitViewer(Viewer& viewer);

}  // namespace selfdoc::viewer
