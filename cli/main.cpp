// selfdoc: show, pack and unpack self-displaying documents.
//
// An executable that carries a document at its end shows that document and reads no command
// line; the bare program is the selfdoc command.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/check_command.h"
#include "cli/document_loader.h"
#include "cli/embedded_runtime.h"
#include "cli/pack_command.h"
#include "cli/view_command.h"
#include "platform/host/host_files.h"
#include "platform/version.h"

namespace {

using namespace selfdoc;

constexpr int usageError = 2;
constexpr int fileError = 1;

int failWith(const std::string& message) {
    std::cerr << "selfdoc: " << message << "\n";
    return fileError;
}

int failUsage(const std::string& message) {
    std::cerr << "selfdoc: " << message << "\n"
              << "selfdoc: see 'selfdoc --help' or 'selfdoc COMMAND --help'\n";
    return usageError;
}

std::string commandList(const CLI::App& app) {
    std::string list;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        list += (list.empty() ? "" : ", ") + command->get_name();
    }
    return list;
}

// A first argument that names no command (and is no option) is told apart from a missing one.
std::optional<std::string> unknownCommand(const CLI::App& app, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        return std::nullopt;
    }
    const std::string name = argv[1];
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->get_name() == name) {
            return std::nullopt;
        }
    }
    return "unknown command '" + name + "'; the commands are " + commandList(app);
}

viewer::ViewerOptions viewingOptions(bool allowCommands) {
    viewer::ViewerOptions options;
    options.commands.allowed = allowCommands;
    options.commands.howToAllow =
        "To let the document run its commands, start it with:\r\n"
        "  selfdoc view --allow-commands FILE";
    return options;
}

int view(const std::string& path, bool allowCommands) {
    image::ImportOptions options;
    options.unmappable = image::Unmappable::Replace;
    options.transliterate = true;  // as pack --transliterate would store it
    const auto loaded = cli::loadDocument(path, options);
    if (!loaded) {
        return failWith(loaded.error().message);
    }
    return cli::showDocument(loaded->image, viewingOptions(allowCommands));
}

image::TextEncoding encodingNamed(const std::string& name) {
    if (name == "utf-8") {
        return image::TextEncoding::Utf8;
    }
    return name == "cp437" ? image::TextEncoding::Cp437 : image::TextEncoding::Auto;
}

int runCommandLine(int argc, char** argv) {
    CLI::App app{"selfdoc: documents that display themselves"};
    app.set_version_flag("--version", std::string("selfdoc ") + platform::versionText);
    app.require_subcommand(1);

    std::string viewPath;
    bool allowCommands = false;
    CLI::App* viewCommand = app.add_subcommand("view", "Show a text file or a packed document");
    viewCommand->add_option("FILE", viewPath, "The file to show")->required();
    viewCommand->add_flag("--allow-commands", allowCommands,
                          "Let the document run the commands it names");

    cli::PackRequest request;
    std::string encoding = "auto";
    std::string title;
    CLI::App* packCommand =
        app.add_subcommand("pack", "Make a self-displaying executable of a text file");
    packCommand->add_option("INPUT", request.input, "The text file")->required();
    packCommand->add_option("-o,--output", request.output,
                            "The executable to write (default: INPUT without its extension)");
    packCommand->add_option("--title", title,
                            "The title in the header row (default: the file name)");
    packCommand->add_option("--encoding", encoding, "How the text is encoded")
        ->check(CLI::IsMember({"auto", "utf-8", "cp437"}));
    packCommand->add_flag("--keep-tabs", request.keepTabs, "Store tabs as they are");
    CLI::Option* htmlFlag = packCommand->add_flag(
        "--html", request.html, "Write one self-contained web page (default OUTPUT: INPUT.html)");
    packCommand->add_flag("--force", request.force,
                          "Replace an existing OUTPUT that is not a packed document");
    std::string notice;
    CLI::Option* dosFlag = packCommand->add_flag(
        "--dos", request.dos,
        "Write a DOS executable with the 8086 viewer (default: INPUT as .EXE)");
    packCommand->add_option("--notice", notice, "The DOS banner's rights notice, up to five lines")
        ->needs(dosFlag);
    CLI::Option* windowsFlag =
        packCommand->add_flag("--windows", request.windows,
                              "Write a Windows console program (default OUTPUT: INPUT as .exe)");
    htmlFlag->excludes(dosFlag);
    windowsFlag->excludes(dosFlag)->excludes(htmlFlag);
    packCommand->add_flag("--transliterate", request.transliterate,
                          "Replace characters code page 437 lacks by their nearest forms");
    packCommand->add_flag("--slides", request.slides,
                          "A form feed on a line of its own ends a page of whole screens");
    packCommand->add_flag("--strict", request.strict, "Refuse to pack when a check warns");

    cli::CheckCommandLine check;
    cli::addCheckCommand(app, check);

    std::string unpackPath;
    std::string unpackOutput;
    bool toUtf8 = false;
    CLI::App* unpackCommand =
        app.add_subcommand("unpack", "Write out the text of a packed document");
    unpackCommand->add_option("FILE", unpackPath, "The packed document")->required();
    unpackCommand->add_option("-o,--output", unpackOutput,
                              "Where to write it (default, or -: standard output)");
    unpackCommand->add_flag("--utf-8", toUtf8, "Convert the text to UTF-8");

    std::string infoPath;
    CLI::App* infoCommand = app.add_subcommand("info", "Tell what a document file holds");
    infoCommand->add_option("FILE", infoPath, "The document")->required();

    if (const auto unknown = unknownCommand(app, argc, argv)) {
        return failUsage(*unknown);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        return failUsage(error.get_name() == "RequiredError" && app.get_subcommands().empty()
                             ? "a command is required: " + commandList(app)
                             : std::string(error.what()));
    }
    if (*viewCommand) {
        return view(viewPath, allowCommands);
    }
    if (*packCommand) {
        request.encoding = encodingNamed(encoding);
        if (packCommand->count("--title") > 0) {
            request.title = title;
        }
        if (packCommand->count("--notice") > 0) {
            request.notice = notice;
        }
        return cli::pack(request, cli::embeddedRuntime());
    }
    if (*check.command) {
        return cli::runCheckCommand(check);
    }
    if (*unpackCommand) {
        return cli::unpack(unpackPath, unpackOutput, toUtf8);
    }
    if (*infoCommand) {
        return cli::info(infoPath);
    }
    return usageError;
}

int runProgram(int argc, char** argv) {
    // A damaged document is named by the name the reader started it with.
    const std::string startedAs =
        argc > 0 && argv[0][0] != '\0' ? argv[0] : platform::host::ownProgramPath;
    if (auto packed = cli::loadSelfDisplaying(platform::host::ownProgramPath, startedAs)) {
        if (!*packed) {
            return failWith(packed->error().message);
        }
        return cli::showDocument((*packed)->image, viewingOptions(true));
    }
    return runCommandLine(argc, argv);
}

}  // namespace

// What no part of the program can handle where it happens (memory that has run out) still
// ends it with a message rather than an abort.
int main(int argc, char** argv) {
    try {
        return runProgram(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "selfdoc: " << error.what() << "\n";
        return fileError;
    }
}
