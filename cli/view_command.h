// Showing a document to its reader: full screen on the terminal, or as plain text when the
// output is no terminal.
#pragma once

#include "cli/document_file.h"
#include "viewer/viewer.h"

namespace selfdoc::cli {

// Runs the viewer on the terminal until it ends, or prints the document as plain text when
// standard output is no terminal; gives the program's exit code. T never replaces the file
// the document was read from, nor the running program.
int showDocument(const LoadedDocument& document, viewer::ViewerOptions options);

}  // namespace selfdoc::cli
