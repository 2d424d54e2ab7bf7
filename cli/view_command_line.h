// selfdoc view on the command line, and how view opens a file (export opens it the same way).
// Apart from view_command.cpp, which the runtime of a packed document shares without CLI11.
#pragma once

#include <string>

#include "cli/document_loader.h"
#include "platform/result.h"
#include "viewer/viewer.h"

namespace CLI {
class App;
}

namespace selfdoc::cli {

struct ViewCommandLine {
    std::string path;
    bool allowCommands = false;
    bool markdown = false;  // read a text file as Markdown whatever its name
    bool watch = false;     // show the file again whenever it is saved
    CLI::App* command = nullptr;
};
void addViewCommand(CLI::App& app, ViewCommandLine& line);
// The exit code of the viewer, or 1 when the file cannot be shown.
int runViewCommand(const ViewCommandLine& line);

// The viewer's options for a document the reader opened; a packed document allows commands.
viewer::ViewerOptions viewingOptions(bool allowCommands);
// The document as view shows it: characters the code page lacks replaced or transliterated.
Result<LoadedDocument> openForViewing(
    const std::string& path, bool markdown,
    platform::host::FileKinds kinds = platform::host::FileKinds::Any);

}  // namespace selfdoc::cli
