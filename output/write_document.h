// Writing the document's text, as stored, to a file or printer the reader names.
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc::output {

// Asks for a name under a fresh header row, creates the file (or, failing that, opens it
// without cutting it), writes the whole text and redraws the view. A write that could not
// be made whole is said on the prompt row until the next key; Esc and an empty name write
// nothing and say nothing.
void writeDocument(viewer::Viewer& viewer);

}  // namespace selfdoc::output
