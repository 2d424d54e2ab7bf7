// selfdoc view on the command line: the file opened, then shown once or watched.
#include "cli/view_command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/markdown_input.h"
#include "cli/view_command.h"
#include "cli/watch_view.h"

namespace selfdoc::cli {
namespace {

constexpr int fileError = 1;

}  // namespace

void addViewCommand(CLI::App& app, ViewCommandLine& line) {
    line.command = app.add_subcommand("view", "Show a text file or a packed document");
    CLI::App& command = *line.command;
    command.add_option("FILE", line.path, "The file to show")->required();
    command.add_flag("--allow-commands", line.allowCommands,
                     "Let the document run the commands it names");
    command.add_flag("--markdown", line.markdown,
                     "Read a text file as Markdown (.md and .markdown files always are)");
    command.add_flag("--watch", line.watch,
                     "Show the file again, at the same place, whenever it is saved");
}

int runViewCommand(const ViewCommandLine& line) {
    if (line.watch) {
        // Whatever is renamed over the file is looked at, never waited on.
        const auto load = [&] {
            return openForViewing(line.path, line.markdown, platform::host::FileKinds::RegularOnly);
        };
        return showWatchedDocument(line.path, load, viewingOptions(line.allowCommands));
    }
    const auto loaded = openForViewing(line.path, line.markdown);
    if (!loaded) {
        std::cerr << "selfdoc: " << loaded.error().message << "\n";
        return fileError;
    }
    return showDocument(*loaded, viewingOptions(line.allowCommands));
}

viewer::ViewerOptions viewingOptions(bool allowCommands) {
    viewer::ViewerOptions options;
    options.commands.allowed = allowCommands;
    options.commands.howToAllow =
        "To let the document run its commands, start it with:\r\n"
        "  selfdoc view --allow-commands FILE";
    return options;
}

Result<LoadedDocument> openForViewing(const std::string& path, bool markdown,
                                      platform::host::FileKinds kinds) {
    image::ImportOptions options;
    options.unmappable = image::Unmappable::Replace;
    options.transliterate = true;  // as pack --transliterate would store it
    return loadDocument(path, options, markdown ? MarkdownChoice::Always : MarkdownChoice::ByName,
                        kinds);
}

}  // namespace selfdoc::cli
