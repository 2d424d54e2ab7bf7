// A recording written into its file as the show runs: into a temporary file beside the
// target, renamed over it only once complete. A failure, or a signal that ends the program,
// leaves no part of a file: the temporary file goes first.
#pragma once

#include <string>

#include "export/export_document.h"
#include "image/document_image.h"
#include "platform/result.h"

namespace selfdoc::cli {

// The note for the user; a failure's message names the input (a fault of the document) or
// the output (one of the file).
Result<std::string> writeRecordingFile(const image::DocumentImage& document,
                                       const exporting::ExportRequest& request,
                                       const std::string& inputName);

}  // namespace selfdoc::cli
