// pack, unpack and info: each reads its input, reports any fault once, and gives the exit code.
#include "cli/pack_command.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "cli/check_command.h"
#include "cli/document_loader.h"
#include "cli/dos_pack.h"
#include "cli/embedded_runtime.h"
#include "cli/html_page.h"
#include "cli/markdown_input.h"
#include "cli/output_rule.h"
#include "cli/page_options.h"
#include "cli/report.h"
#include "cli/web_template.h"
#include "export/screens.h"
#include "image/build_image.h"
#include "image/packed_executable.h"
#include "image/pe_layout.h"
#include "platform/cp437.h"
#include "platform/host/host_files.h"

namespace selfdoc::cli {
namespace {

// An empty result means that no name can be derived; pack turns it into a usage error asking for
// -o.
std::string defaultOutput(const std::string& input, const PackRequest& request) {
    const std::filesystem::path path(input);
    // Here the extension is replaced, so an input without one works too: "docs/guide.txt" and
    // "docs/guide" both give "docs/guide.html". With both flags set, html wins, as it does where
    // pack chooses what to write.
    if (request.html || request.windows) {
        const char* extension = request.html ? ".html" : ".exe";
        return path.stem().empty() ? std::string()
                                   : (path.parent_path() / path.stem()).string() + extension;
    }
    // An executable is named by dropping the extension: "docs/guide.txt" gives "docs/guide". A
    // name without one is refused, as the result would be the input itself.
    if (!path.has_extension() || path.stem().empty()) {
        return {};
    }
    return (path.parent_path() / path.stem()).string();
}

// The title in code page 437, as the header shows it.
Result<std::vector<std::uint8_t>> titleBytes(const std::string& title) {
    // The title comes from the command line, not from the input file, so the request's encoding
    // and transliteration are not applied to it.
    image::ImportOptions options;
    options.keepTabs = true;
    options.oneRow = true;
    auto converted = image::importText(
        {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()}, options);
    if (!converted) {
        return fail("the title: " + converted.error().message);
    }
    return std::move(converted->text);
}

// Text is the case that falls to the last return, which also names a value outside the enum.
const char* formName(DocumentForm form) {
    switch (form) {
        case DocumentForm::SelfDisplaying:
            return "self-displaying executable";
        case DocumentForm::WindowsProgram:
            return "Windows program (PE32+ console)";
        case DocumentForm::WebPage:
            return "web page";
        case DocumentForm::LegacyPacked:
            return "DOS executable (MZ, 8086 viewer layout)";
        case DocumentForm::Markdown:
            return "Markdown file";
        case DocumentForm::Text:
            break;
    }
    return "text file";
}

Result<LoadedDocument> packedDocument(const std::string& input) {
    // The loader accepts plain texts and Markdown as well, so the form is tested after loading. A
    // failed load is handed on with the loader's own message.
    auto loaded = loadDocument(input, {});
    if (loaded && (loaded->form == DocumentForm::Text || loaded->form == DocumentForm::Markdown)) {
        return fail(input + ": is not a packed document");
    }
    return loaded;
}

// pack replaces an earlier packed document of any form, one that loads as a document; any
// other file (a text, a program, a damaged document) only when asked to.
Result<std::optional<std::string>> whyPackKeeps(const std::string& existing) {
    const auto file = readDocumentFile(existing);
    if (!file) {
        return fail(file.error());
    }
    if (std::holds_alternative<LoadedDocument>(*file)) {
        return std::optional<std::string>();
    }
    const auto* refused = std::get_if<NotADocument>(&*file);
    return std::optional<std::string>(refused ? "is " + refused->why : "is not a packed document");
}

// unpack replaces a text; a program (one that carries a document or not), a DOS file or a
// page only when asked to: its text is not worth the document it came from.
Result<std::optional<std::string>> whyUnpackKeeps(const std::string& existing) {
    const auto text = isTextFile(existing);
    if (!text) {
        return fail(text.error());
    }
    return *text ? std::optional<std::string>()
                 : std::optional<std::string>(
                       "is not a text (it is a program, a packed document or a page)");
}

// The screen the page's viewer shows first: where it first waits, for a key or the clock.
// A document that cycles without waiting has none; its page draws when its viewer runs.
std::optional<platform::CellScreen> firstPageScreen(const image::DocumentImage& document) {
    const exporting::RunSettings firstWait;  // no keys, and the clock stopped at its start
    const auto screen = exporting::stillScreen(document, firstWait, pageViewerOptions());
    // A missing first screen is no fault of the page: htmlPage then leaves the characters,
    // attributes and cursor out of its JSON, and the page is still written.
    return screen ? std::optional(*screen) : std::nullopt;
}

// The web page is read by browsers, not run: an ordinary file's mode.
int writePage(const image::DocumentImage& document, const std::string& output) {
    const auto page = htmlPage(document, webTemplate(), firstPageScreen(document));
    if (!page) {
        return report(fileError, page.error().message);
    }
    const std::vector<std::uint8_t> bytes(page->begin(), page->end());
    const auto written =
        platform::host::writeFileAtomically(output, bytes, platform::host::NewFileMode::Ordinary);
    return written ? 0 : report(fileError, written.error().message);
}

// The Windows runtime built into selfdoc, then the document; a program's mode.
int writeWindowsProgram(const image::DocumentImage& document, const std::string& output) {
    const auto runtime = embeddedWindowsRuntime();
    if (runtime.empty()) {
        return report(fileError,
                      "this selfdoc was built without the Windows runtime "
                      "(configured with -DSELFDOC_WINDOWS=OFF)");
    }
    const auto program = image::pe::packWindowsProgram(runtime, document);
    if (!program) {
        return report(fileError, program.error().message);
    }
    const auto written =
        platform::host::writeFileAtomically(output, *program, platform::host::NewFileMode::Program);
    return written ? 0 : report(fileError, written.error().message);
}

// The options that say how to read a text. A packed document keeps its text as it was
// stored, so none of them has anything to read there: the first one given, if any.
std::optional<std::string_view> textReadingOption(const PackRequest& request) {
    const std::pair<bool, std::string_view> options[] = {
        {request.encoding != image::TextEncoding::Auto, "--encoding"},
        {request.keepTabs, "--keep-tabs"},
        {request.transliterate, "--transliterate"},
        {request.slides, "--slides"},
        {request.markdown, "--markdown"},
    };
    for (const auto& [given, name] : options) {
        if (given) {
            return name;
        }
    }
    return std::nullopt;
}

check::CheckOptions checkOptionsFor(const PackRequest& request) {
    check::CheckOptions options;
    options.encoding = request.encoding;
    options.keepTabs = request.keepTabs;
    options.transliterate = request.transliterate;
    options.slides = request.slides;
    return options;
}

// A text (or Markdown) file read, laid out and checked: the image to pack, titled by --title
// or by the file's name.
PackCheck textImage(const PackRequest& request, std::span<const std::uint8_t> source) {
    const auto title = request.title
                           ? titleBytes(*request.title)
                           : Result<std::vector<std::uint8_t>>(titleFromPath(request.input));
    if (!title) {
        return {std::nullopt, report(fileError, title.error().message)};
    }
    const check::CheckOptions options = checkOptionsFor(request);
    const bool markdown = isMarkdownInput(
        request.input, request.markdown ? MarkdownChoice::Always : MarkdownChoice::ByName);
    if (markdown) {
        return reportForPack(
            request.input,
            checkMarkdown(request.input, source,
                          request.title ? std::optional(*title) : std::nullopt, options),
            request.strict);
    }
    return checkForPack(request.input, source, *title, options, request.strict);
}

// A packed document goes into another form as it is stored (text, line table, header line and
// colour), but for the header's title when --title asks for another; checked as every
// document pack writes is.
PackCheck packedImage(const PackRequest& request, LoadedDocument packed) {
    if (request.title) {
        const auto title = titleBytes(*request.title);
        if (!title) {
            return {std::nullopt, report(fileError, title.error().message)};
        }
        const auto header = image::headerLineFor(*title);
        if (!header) {
            return {std::nullopt, report(fileError, header.error().message)};
        }
        packed.image.headerLine = *header;
    }
    return reportForPack(request.input,
                         check::checkImage(std::move(packed.image), checkOptionsFor(request)),
                         request.strict);
}

// Writes the document in the form asked for: a DOS file, a page, a Windows program, or the
// runtime given followed by the document.
int writeForm(const PackRequest& request, const image::DocumentImage& document,
              const std::string& output, std::span<const std::uint8_t> runtime) {
    if (request.dos) {
        return packForDos(document, request.notice, output);
    }
    if (request.html) {
        return writePage(document, output);
    }
    if (request.windows) {
        return writeWindowsProgram(document, output);
    }
    std::vector<std::uint8_t> program(runtime.begin(), runtime.end());
    const auto payload = image::packedPayload(document, program.size());
    program.insert(program.end(), payload.begin(), payload.end());
    const auto written =
        platform::host::writeFileAtomically(output, program, platform::host::NewFileMode::Program);
    return written ? 0 : report(fileError, written.error().message);
}

}  // namespace

int pack(const PackRequest& request, std::span<const std::uint8_t> runtime) {
    auto input = openDocumentFile(request.input);
    if (!input) {
        return report(fileError, input.error().message);
    }
    auto* packed = std::get_if<LoadedDocument>(&*input);
    if (packed != nullptr) {
        if (const auto option = textReadingOption(request)) {
            return report(usageError, request.input + ": is a packed document (" +
                                          formName(packed->form) + "), its text stored already: " +
                                          std::string(*option) + " is only for a text to pack");
        }
    }
    const std::string output = !request.output.empty() ? request.output
                               : request.dos           ? defaultDosOutput(request.input)
                                                       : defaultOutput(request.input, request);
    if (output.empty()) {
        return report(usageError,
                      request.input + ": has no extension to drop; name the output with -o");
    }
    if (const auto refusal = outputRefusal(output, request.input, whyPackKeeps, request.force)) {
        return report(refusal->exitCode, refusal->message);
    }
    const PackCheck checked = packed != nullptr
                                  ? packedImage(request, std::move(*packed))
                                  : textImage(request, std::get<TextFile>(*input).bytes);
    if (!checked.image) {
        return checked.exitCode;
    }
    return writeForm(request, *checked.image, output, runtime);
}

int unpack(const std::string& input, const std::string& output, bool toUtf8, bool force) {
    const auto loaded = packedDocument(input);
    if (!loaded) {
        return report(fileError, loaded.error().message);
    }
    // As stored, or converted as every UTF-8 output is: glyphs, LF line ends.
    const std::vector<std::uint8_t>& stored = loaded->image.text;
    const std::string text =
        toUtf8 ? platform::cp437::textUtf8(stored) : std::string(stored.begin(), stored.end());
    if (output.empty() || output == "-") {
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        return 0;  // a write that fails is told when the command ends
    }
    if (const auto refusal = outputRefusal(output, input, whyUnpackKeeps, force)) {
        return report(refusal->exitCode, refusal->message);
    }
    const auto written = platform::host::writeFileAtomically(
        output, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
        platform::host::NewFileMode::Ordinary);
    return written ? 0 : report(fileError, written.error().message);
}

int info(const std::string& input, bool markdown) {
    // Unlike unpack, this takes plain texts and Markdown too, and names them by their form. The
    // flag has the input read as Markdown whatever its name.
    const auto loaded =
        loadDocument(input, {}, markdown ? MarkdownChoice::Always : MarkdownChoice::ByName);
    if (!loaded) {
        return report(fileError, loaded.error().message);
    }
    const image::DocumentImage& document = loaded->image;
    std::cout << "title: " << headerTitle(document) << "\n"
              << "lines: " << document.lineCount() << "\n"
              << "text: " << document.textLength() << " bytes\n"
              << "form: " << formName(loaded->form) << "\n";
    if (loaded->form == DocumentForm::LegacyPacked) {
        std::cout << "viewer: " << dosViewerName(*loaded) << "\n";
    }
    return 0;
}

int convert(const std::string& input, const std::string& output, bool force) {
    const auto source = readInputFile(input);
    if (!source) {
        return report(fileError, source.error().message);
    }
    const std::filesystem::path path(input);
    const std::string target = !output.empty() ? output
                               : path.stem().empty()
                                   ? std::string()
                                   : (path.parent_path() / path.stem()).string() + ".txt";
    if (target.empty()) {
        return report(usageError, input + ": has no name to give the text; name it with -o");
    }
    // convert replaces nothing unasked: a text beside a Markdown file may be the author's.
    if (target != "-") {
        if (const auto refusal = outputRefusal(target, input, nullptr, force)) {
            return report(refusal->exitCode, refusal->message);
        }
    }
    const auto converted = convertMarkdownFile(input, *source, false);
    if (!converted) {
        return report(fileError, converted.error().message);
    }
    bool refused = false;
    for (const markdown::Diagnostic& found : converted->diagnostics) {
        refused = refused || found.gravity == markdown::Gravity::Error;
        std::cerr << input << ":" << found.at.line << ":" << found.at.column << ": "
                  << (found.gravity == markdown::Gravity::Error     ? "error"
                      : found.gravity == markdown::Gravity::Warning ? "warning"
                                                                    : "note")
                  << ": " << found.message << " [" << found.name << "]\n";
    }
    if (refused) {
        return report(fileError, input + ": not converted: it holds characters no document can");
    }
    // Without a heading for its title the text is named by its file, as any text is.
    const std::string text = markupTextOf(*converted, converted->title);
    if (target == "-") {
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        return 0;  // a write that fails is told when the command ends
    }
    const auto written = platform::host::writeFileAtomically(
        target, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
        platform::host::NewFileMode::Ordinary);
    return written ? 0 : report(fileError, written.error().message);
}

}  // namespace selfdoc::cli
