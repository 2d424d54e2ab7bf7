// selfdoc: show, pack and unpack self-displaying documents.
//
// An executable that carries a document at its end shows that document and reads no command
// line; the bare program is the selfdoc command.
#include <CLI/CLI.hpp>
#include <array>
#include <functional>
#include <iostream>
#include <optional>

#include "cli/check_command.h"
#include "cli/document_file.h"
#include "cli/export_command.h"
#include "cli/pack_command_line.h"
#include "cli/report.h"
#include "cli/standard_output.h"
#include "cli/view_command.h"
#include "cli/view_command_line.h"
#include "platform/host/host_files.h"
#include "platform/version.h"

namespace {

using namespace selfdoc;

int failUsage(const std::string& message) {
    cli::report(cli::usageError, message);
    return cli::report(cli::usageError, "see 'selfdoc --help' or 'selfdoc COMMAND --help'");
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

// A command is an add-and-run pair over its own command line: add declares its options, which
// the parse fills; run carries out the command that was named.
struct Command {
    CLI::App* command = nullptr;
    std::function<int()> run;
};

template <typename Line>
Command added(CLI::App& app, Line& line, void (*add)(CLI::App&, Line&), int (*run)(const Line&)) {
    add(app, line);
    return {line.command, [&line, run] { return run(line); }};
}

// export opens its document as view opens it.
int runExport(const cli::ExportCommandLine& line) {
    return cli::runExportCommand(
        line, [&](const std::string& path) { return cli::openForViewing(path, line.markdown); });
}

// Every command's line, filled by the parse.
struct CommandLines {
    cli::ViewCommandLine view;
    cli::PackCommandLine pack;
    cli::CheckCommandLine check;
    cli::ExportCommandLine exportLine;
    cli::UnpackCommandLine unpack;
    cli::InfoCommandLine info;
    cli::ConvertCommandLine convert;
};

// The exit code when the parse ends the program (help, the version, a fault of the line).
std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv) {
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
    return std::nullopt;
}

int runCommandLine(int argc, char** argv) {
    CLI::App app{"selfdoc: documents that display themselves"};
    app.set_version_flag("--version", std::string("selfdoc ") + platform::versionText);
    app.require_subcommand(1);
    CommandLines lines;
    // In the order --help lists them.
    const std::array commands{
        added(app, lines.view, cli::addViewCommand, cli::runViewCommand),
        added(app, lines.pack, cli::addPackCommand, cli::runPackCommand),
        added(app, lines.check, cli::addCheckCommand, cli::runCheckCommand),
        added(app, lines.exportLine, cli::addExportCommand, runExport),
        added(app, lines.unpack, cli::addUnpackCommand, cli::runUnpackCommand),
        added(app, lines.info, cli::addInfoCommand, cli::runInfoCommand),
        added(app, lines.convert, cli::addConvertCommand, cli::runConvertCommand),
    };
    if (const auto ended = parseCommandLine(app, argc, argv)) {
        return *ended;
    }
    for (const Command& command : commands) {
        if (*command.command) {
            return command.run();
        }
    }
    return cli::usageError;
}

int runProgram(int argc, char** argv) {
    // A damaged document is named by the name the reader started it with.
    const std::string startedAs =
        argc > 0 && argv[0][0] != '\0' ? argv[0] : platform::host::ownProgramPath;
    if (auto packed = cli::loadSelfDisplaying(platform::host::ownProgramPath, startedAs)) {
        if (!*packed) {
            return cli::report(cli::fileError, packed->error().message);
        }
        return cli::showDocument(**packed, cli::viewingOptions(true));
    }
    return runCommandLine(argc, argv);
}

}  // namespace

// What no part of the program can handle where it happens (memory that has run out) still
// ends it with a message rather than an abort. Whatever a command wrote to standard output is
// written out last, and a write of it that failed fails the command, whatever it was.
int main(int argc, char** argv) {
    cli::StandardOutput output;
    int code = cli::fileError;
    try {
        code = runProgram(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "selfdoc: " << error.what() << "\n";
    }
    if (const auto failure = output.finish()) {
        return cli::report(cli::fileError, *failure);
    }
    return code;
}
