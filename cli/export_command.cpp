// selfdoc export on the command line: the request checked, the document opened as view opens
// it, every file made in memory first, then each written whole beside its place and renamed
// over it, so that a failed export leaves no part of a file. A recording, which may run for
// an hour, is written beside its place as the show runs instead (cli/recording_file.cpp).
#include "cli/export_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "cli/output_rule.h"
#include "cli/recording_file.h"
#include "cli/report.h"
#include "export/export_document.h"
#include "export/key_script.h"
#include "image/build_image.h"
#include "image/document_image.h"
#include "image/slides.h"
#include "platform/host/host_files.h"

namespace selfdoc::cli {
namespace {

// Enough of an existing file to tell whether it is one of the format.
constexpr std::size_t lookedAtBytes = std::size_t{64} * 1024;

// export replaces a file that already is one of the output's format (an earlier export, as a
// rule); anything else only when asked to. A text is looked at whole; the other formats by
// their first bytes.
ReplacedUnasked replacedByExport(exporting::Format format) {
    return [format](const std::string& existing) -> Result<std::optional<std::string>> {
        const auto size = platform::host::regularFileSize(existing);
        const bool whole = size && *size <= lookedAtBytes;
        const bool textual = format == exporting::Format::Text || format == exporting::Format::Ansi;
        const auto head = platform::host::readFileRange(existing, 0, lookedAtBytes);
        if (!head) {
            return fail(head.error());
        }
        if ((whole || !textual) && exporting::holdsFormat(format, *head)) {
            return std::optional<std::string>();
        }
        return std::optional<std::string>("is not a " + std::string(exporting::formatName(format)) +
                                          " file");
    };
}

// pack --slides lays out a text's pages; a packed document is shown as it was packed.
Result<image::DocumentImage> withSlides(const LoadedDocument& loaded, const std::string& path) {
    if (loaded.form != DocumentForm::Text) {
        return loaded.image;
    }
    // The layout changes the text itself, so the image has to be built anew from it, with the
    // title taken from the path again.
    const image::SlideLayout slides = image::layOutSlides(loaded.image.text);
    auto built = image::buildImage(slides.text, titleFromPath(path));
    if (!built) {
        return fail(path + ": " + built.error().message);
    }
    return std::move(*built);
}

// Turns the raw options into a checked request, or into the message of the first fault found. It
// opens no file.
Result<exporting::ExportRequest> requestOf(const ExportCommandLine& line) {
    exporting::ExportRequest request;
    request.output = line.output;
    // A given --format wins over the extension, so out.dat with --format png is a PNG. A wrong
    // --format is an error and does not fall back on the extension.
    const auto format = line.format.empty() ? exporting::formatOfPath(line.output)
                                            : exporting::formatNamed(line.format);
    if (!format) {
        return fail(line.format.empty()
                        ? line.output +
                              ": the name's extension is no format; the formats are png, "
                              "svg, txt, ans, pdf, cast and gif (or give --format)"
                        : "--format: '" + line.format +
                              "' is no format; the formats are png, svg, txt, ans, pdf, cast "
                              "and gif");
    }
    request.format = *format;
    request.scale = line.scale;
    request.every = line.every;
    request.pages = line.slides;
    request.duration = line.duration;
    request.waitKey = line.waitKey;
    auto keys = exporting::parseKeys(line.keys);
    if (!keys) {
        return fail(keys.error());
    }
    // One parse of the key text gives both the keys and endsAt, the time at which they end; the
    // request needs the two together.
    request.keys = std::move(keys->keys);
    request.keysEndAt = keys->endsAt;
    // Asked last, when every field is filled in, so that the fields can be judged against each
    // other. A value returned here is the message of a fault.
    if (const auto fault = exporting::requestFault(request)) {
        return fail(*fault);
    }
    return request;
}

int noted(const std::string& note) {
    if (!note.empty()) {
        std::cerr << "selfdoc: " << note << "\n";
    }
    return 0;
}

// A recording's one file is known before the show, and is refused before it runs.
int recordInto(const ExportCommandLine& line, const exporting::ExportRequest& request,
               const image::DocumentImage& document) {
    if (const auto refusal = outputRefusal(request.output, line.input,
                                           replacedByExport(request.format), line.force)) {
        return report(refusal->exitCode, refusal->message);
    }
    const auto note = writeRecordingFile(document, request, line.input);
    if (!note) {
        return report(fileError, note.error().message);
    }
    return noted(*note);
}

}  // namespace

// CLI11 keeps references to the fields of line and fills them when the command line is parsed, so
// line must outlive that parse. A field whose option is not given keeps its initial value.
void addExportCommand(CLI::App& app, ExportCommandLine& line) {
    line.command = app.add_subcommand(
        "export", "Show a document's screens as PNG, SVG, text, PDF, asciicast or GIF");
    CLI::App& command = *line.command;
    command.add_option("INPUT", line.input, "The document, as view takes it")->required();
    command
        .add_option("-o,--output", line.output, "The file to write; its extension gives the format")
        ->required();
    command.add_option("--format", line.format, "png, svg, txt, ans, pdf, cast or gif");
    command.add_option("--scale", line.scale,
                       "Each font pixel as N x N pixels, 1 to 8 (PNG, SVG, PDF, GIF)");
    command.add_option("--keys", line.keys,
                       "Keys pressed first, as \"PgDn Down F2\", text in double quotes, "
                       "wait:SECONDS");
    command.add_flag("--all", line.every, "Every screen a reader reaches, in reading order");
    command.add_flag("--slides", line.slides, "The pages of pack --slides, one screen each");
    command.add_option("--duration", line.duration, "The longest a recording runs, in seconds");
    // The default in this text is only words: the value used is the field's initial one, and the
    // two must be changed together.
    command.add_option("--wait-key", line.waitKey,
                       "Seconds until a wait of the document (~/W) gets Enter (default 2)");
    command.add_flag("--force", line.force, "Replace an existing file that is not of the format");
    command.add_flag("--markdown", line.markdown, "Read INPUT as Markdown whatever its name");
}

int runExportCommand(const ExportCommandLine& line, const DocumentOpener& open) {
    const auto request = requestOf(line);
    if (!request) {
        return report(usageError, request.error().message);
    }
    const auto loaded = open(line.input);
    if (!loaded) {
        return report(fileError, loaded.error().message);
    }
    const auto document =
        line.slides ? withSlides(*loaded, line.input) : Result<image::DocumentImage>(loaded->image);
    if (!document) {
        return report(fileError, document.error().message);
    }
    if (exporting::isRecording(request->format)) {
        return recordInto(line, *request, *document);
    }
    const auto made = exporting::exportDocument(*document, *request);
    if (!made) {
        return report(fileError, line.input + ": " + made.error().message);
    }
    const ReplacedUnasked replaced = replacedByExport(request->format);
    for (const exporting::OutputFile& file : made->files) {
        if (const auto refusal = outputRefusal(file.path, line.input, replaced, line.force)) {
            return report(refusal->exitCode, refusal->message);
        }
    }
    for (const exporting::OutputFile& file : made->files) {
        const auto written = platform::host::writeFileAtomically(
            file.path, file.bytes, platform::host::NewFileMode::Ordinary);
        if (!written) {
            return report(fileError, written.error().message);
        }
    }
    return noted(made->note);
}

}  // namespace selfdoc::cli
