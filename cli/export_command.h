// selfdoc export: the command line of the export, and writing its files.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/document_loader.h"
#include "platform/result.h"

namespace CLI {
class App;
}

namespace selfdoc::cli {

struct ExportCommandLine {
    std::string input;
    std::string output;
    std::string format;  // empty: from the output's extension
    int scale = 1;
    std::string keys;
    bool every = false;
    bool slides = false;
    std::optional<double> duration;
    double waitKey = 2.0;
    bool force = false;     // replace an existing file that is not of the format
    bool markdown = false;  // read INPUT as Markdown whatever its name
    CLI::App* command = nullptr;
};
void addExportCommand(CLI::App& app, ExportCommandLine& line);

// How view opens a document: export takes whatever view takes, the same way.
using DocumentOpener = std::function<Result<LoadedDocument>(const std::string& path)>;

// The exit code: 0 done, 1 a fault of the input or the files, 2 of the command line.
int runExportCommand(const ExportCommandLine& line, const DocumentOpener& open);

}  // namespace selfdoc::cli
