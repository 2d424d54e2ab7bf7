// selfdoc view --watch: the document shown again whenever its file is saved, at the same
// view; a save that cannot be shown keeps the last good document and says why.
#pragma once

#include <functional>
#include <string>

#include "cli/document_file.h"
#include "platform/result.h"
#include "viewer/viewer.h"

namespace selfdoc::cli {

// Reads the file as a document, afresh each time.
using DocumentSource = std::function<Result<LoadedDocument>()>;

// As showDocument, watching the file at path: load gives the document each time the file is
// saved again (written in place, or another file renamed over it).
int showWatchedDocument(const std::string& path, const DocumentSource& load,
                        const viewer::ViewerOptions& options);

}  // namespace selfdoc::cli
