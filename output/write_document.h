// Writing the document's text, as stored, to a file or printer the reader names.
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc::output {

// Asks for a name under a fresh header row, creates the file (or, failing that, opens it
// without cutting it), writes the whole text and redraws the view. Reports nothing: on
// every failure the view simply comes back.
void writeDocument(viewer::Viewer& viewer);

}  // namespace selfdoc::output
