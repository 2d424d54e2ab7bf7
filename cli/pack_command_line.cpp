// pack, unpack, info and convert on the command line. Every option of pack is declared in
// addPackCommand, beside the request field it fills.
#include "cli/pack_command_line.h"

#include <CLI/CLI.hpp>

#include "cli/embedded_runtime.h"

namespace selfdoc::cli {
namespace {

image::TextEncoding encodingNamed(const std::string& name) {
    if (name == "utf-8") {
        return image::TextEncoding::Utf8;
    }
    return name == "cp437" ? image::TextEncoding::Cp437 : image::TextEncoding::Auto;
}

}  // namespace

void addPackCommand(CLI::App& app, PackCommandLine& line) {
    PackRequest& request = line.request;
    line.command = app.add_subcommand(
        "pack", "Make a self-displaying executable of a text file, or of a packed document");
    CLI::App* packCommand = line.command;
    packCommand
        ->add_option("INPUT", request.input,
                     "The text file, or a packed document (of any form) to write in another")
        ->required();
    packCommand->add_option("-o,--output", request.output,
                            "The executable to write (default: INPUT without its extension)");
    packCommand->add_option("--title", line.title,
                            "The title in the header row (default: the file name, or a packed "
                            "document's own)");
    packCommand->add_option("--encoding", line.encoding, "How the text is encoded")
        ->check(CLI::IsMember({"auto", "utf-8", "cp437"}));
    packCommand->add_flag("--keep-tabs", request.keepTabs, "Store tabs as they are");
    CLI::Option* htmlFlag = packCommand->add_flag(
        "--html", request.html, "Write one self-contained web page (default OUTPUT: INPUT.html)");
    packCommand->add_flag("--force", request.force,
                          "Replace an existing OUTPUT that is not a packed document");
    CLI::Option* dosFlag = packCommand->add_flag(
        "--dos", request.dos,
        "Write a DOS executable with the 8086 viewer (default: INPUT as .EXE)");
    packCommand
        ->add_option("--notice", line.notice, "The DOS banner's rights notice, up to five lines")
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
    packCommand->add_flag("--markdown", request.markdown,
                          "Read INPUT as Markdown (.md and .markdown files always are)");
}

int runPackCommand(const PackCommandLine& line) {
    PackRequest request = line.request;
    request.encoding = encodingNamed(line.encoding);
    if (line.command->count("--title") > 0) {
        request.title = line.title;
    }
    if (line.command->count("--notice") > 0) {
        request.notice = line.notice;
    }
    return pack(request, embeddedRuntime());
}

void addUnpackCommand(CLI::App& app, UnpackCommandLine& line) {
    line.command = app.add_subcommand("unpack", "Write out the text of a packed document");
    CLI::App& command = *line.command;
    command.add_option("FILE", line.input, "The packed document")->required();
    command.add_option("-o,--output", line.output,
                       "Where to write it (default, or -: standard output)");
    command.add_flag("--utf-8", line.toUtf8, "Convert the text to UTF-8");
    command.add_flag("--force", line.force,
                     "Replace an existing OUTPUT that is a program, a packed document or a page");
}

int runUnpackCommand(const UnpackCommandLine& line) {
    return unpack(line.input, line.output, line.toUtf8, line.force);
}

void addInfoCommand(CLI::App& app, InfoCommandLine& line) {
    line.command = app.add_subcommand("info", "Tell what a document file holds");
    CLI::App& command = *line.command;
    command.add_option("FILE", line.input, "The document")->required();
    command.add_flag("--markdown", line.markdown,
                     "Read a text file as Markdown (.md and .markdown files always are)");
}

int runInfoCommand(const InfoCommandLine& line) {
    return info(line.input, line.markdown);
}

void addConvertCommand(CLI::App& app, ConvertCommandLine& line) {
    line.command = app.add_subcommand("convert", "Write a Markdown file as a document's markup");
    CLI::App& command = *line.command;
    command.add_option("INPUT", line.input, "The Markdown file")->required();
    command.add_option("-o,--output", line.output,
                       "The text to write (default: INPUT as .txt; -: standard output)");
    command.add_flag("--force", line.force, "Replace an existing OUTPUT");
}

int runConvertCommand(const ConvertCommandLine& line) {
    return convert(line.input, line.output, line.force);
}

}  // namespace selfdoc::cli
