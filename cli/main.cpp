// selfdoc: show, pack and unpack self-displaying documents.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/document_loader.h"
#include "cli/view_command.h"

namespace {

constexpr int usageError = 2;
constexpr int fileError = 1;

int view(const std::string& path, bool allowCommands) {
    selfdoc::image::ImportOptions options;
    options.unmappable = selfdoc::image::Unmappable::Replace;
    const selfdoc::cli::LoadedDocument loaded = selfdoc::cli::loadDocument(path, options);
    if (!loaded.image) {
        std::cerr << "selfdoc: " << loaded.error << "\n";
        return fileError;
    }
    selfdoc::platform::terminal::TerminalOptions terminal;
    terminal.commandsAllowed = allowCommands;
    terminal.howToAllowCommands =
        "To let the document run its commands, start it with: selfdoc view --allow-commands";
    return selfdoc::cli::viewOnTerminal(*loaded.image, std::move(terminal));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"selfdoc: documents that display themselves"};
    app.set_version_flag("--version", "selfdoc " SELFDOC_VERSION_TEXT);
    app.require_subcommand(1);

    std::string viewPath;
    bool allowCommands = false;
    CLI::App* viewCommand = app.add_subcommand("view", "Show a text file or a packed document");
    viewCommand->add_option("FILE", viewPath, "The file to show")->required();
    viewCommand->add_flag("--allow-commands", allowCommands,
                          "Let the document run the commands it names");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : usageError;
    }
    if (*viewCommand) {
        return view(viewPath, allowCommands);
    }
    return usageError;
}
