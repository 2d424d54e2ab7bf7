// Reading a document file: a packed document as it is, a Markdown text through the
// converter, a text through the import.
#include "cli/document_loader.h"

#include <algorithm>
#include <filesystem>
#include <variant>

#include "cli/markdown_input.h"
#include "image/build_image.h"
#include "platform/host/host_files.h"

namespace selfdoc::cli {
namespace {

// A Markdown text, converted as pack converts it; the reader sees what cannot be mapped as
// "?", as in a text.
Result<LoadedDocument> loadMarkdown(const std::string& path, std::span<const std::uint8_t> file) {
    // The result's source is left empty here and in loadText; loadDocument fills it in for both.
    const auto converted = convertMarkdownFile(path, file, false);
    if (!converted) {
        return fail(converted.error());
    }
    auto built = image::buildImage(converted->text, markdownTitle(*converted, path));
    if (!built) {
        // buildImage is not given the path, so its message gets the file's name here.
        return fail(path + ": " + built.error().message);
    }
    return LoadedDocument{std::move(*built), DocumentForm::Markdown, {}, false, {}};
}

Result<LoadedDocument> loadText(const std::string& path, std::span<const std::uint8_t> file,
                                const image::ImportOptions& options) {
    const auto text = image::importText(file, options);
    if (!text) {
        return fail(path + ": " + text.error().message);
    }
    // A plain text has no title of its own, so the file's name stands in for it.
    auto built = image::buildImage(text->text, titleFromPath(path));
    if (!built) {
        return fail(path + ": " + built.error().message);
    }
    return LoadedDocument{std::move(*built), DocumentForm::Text, {}, false, {}};
}

}  // namespace

Result<std::vector<std::uint8_t>> readInputFile(const std::string& path) {
    return platform::host::readWholeFile(path, largestTextFile);
}

// Only the last extension goes: notes.v2.txt gives "notes.v2". If the import fails all the same,
// the title is empty, and the caller sees no error.
std::vector<std::uint8_t> titleFromPath(const std::string& path) {
    const std::string name = std::filesystem::path(path).stem().string();
    image::ImportOptions options;
    options.keepTabs = true;
    options.oneRow = true;
    options.unmappable = image::Unmappable::Replace;
    std::vector<std::uint8_t> title =
        image::importText({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()},
                          options)
            .value_or(image::ImportedText{})
            .text;
    // The min keeps resize from padding a short title with zero bytes: 100 bytes are cut to 80,
    // while 12 stay 12.
    title.resize(std::min<std::size_t>(title.size(), 80));
    return title;
}

Result<OpenedFile> openDocumentFile(const std::string& path, platform::host::FileKinds kinds) {
    auto file = readDocumentFile(path, kinds);
    if (!file) {
        // Errors from readDocumentFile already name the file; a NotADocument's why does not, so
        // only that one gets the path below.
        return fail(file.error());
    }
    if (auto* packed = std::get_if<LoadedDocument>(&*file)) {
        return OpenedFile{std::move(*packed)};
    }
    if (const auto* refused = std::get_if<NotADocument>(&*file)) {
        return fail(path + ": " + refused->why);
    }
    // The other two alternatives have returned by now, so this get cannot throw. A new alternative
    // in DocumentFile needs its own branch above.
    return OpenedFile{std::move(std::get<TextFile>(*file))};
}

Result<LoadedDocument> loadDocument(const std::string& path, const image::ImportOptions& options) {
    return loadDocument(path, options, MarkdownChoice::ByName);
}

Result<LoadedDocument> loadDocument(const std::string& path, const image::ImportOptions& options,
                                    MarkdownChoice markdown, platform::host::FileKinds kinds) {
    auto file = openDocumentFile(path, kinds);
    if (!file) {
        return fail(file.error());
    }
    // A packed document goes back as stored, its source already set; neither options nor the
    // Markdown choice touches it.
    if (auto* packed = std::get_if<LoadedDocument>(&*file)) {
        return std::move(*packed);
    }
    // These names refer into file, which must outlive the loading below.
    const auto& [bytes, source] = std::get<TextFile>(*file);
    auto loaded = isMarkdownInput(path, markdown) ? loadMarkdown(path, bytes)
                                                  : loadText(path, bytes, options);
    // The identity was taken when the bytes were read, so the document keeps that one instead of
    // looking the path up again.
    if (loaded) {
        loaded->source = source;
    }
    return loaded;
}

}  // namespace selfdoc::cli
