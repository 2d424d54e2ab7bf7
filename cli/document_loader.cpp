#include "cli/document_loader.h"

#include <algorithm>
#include <filesystem>

#include "image/legacy_layout.h"
#include "image/packed_executable.h"
#include "platform/host_files.h"

namespace selfdoc::cli {
namespace {

// The largest file a document can come from: a text of a full segment with every character
// in four UTF-8 bytes; a packed file of the legacy layout is smaller still. A larger input
// is refused before it is read, or as soon as it gives one byte more.
constexpr std::uintmax_t largestDocumentFile = 4ull * image::textAndTableLimit;

std::uint64_t little(const std::uint8_t* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Where a 64-bit ELF file's own contents end: its section header table, which the linker
// puts last, or its program header table. Bytes beyond are a payload appended to it.
std::optional<std::uint64_t> elfExtent(const std::string& path) {
    const auto header = platform::readFileRange(path, 0, 64);
    if (!header || header->size() < 64) {
        return std::nullopt;
    }
    const std::uint8_t* h = header->data();
    if (h[0] != 0x7F || h[1] != 'E' || h[2] != 'L' || h[3] != 'F' || h[4] != 2 || h[5] != 1) {
        return std::nullopt;
    }
    const std::uint64_t sections = little(h + 0x28, 8) + little(h + 0x3A, 2) * little(h + 0x3C, 2);
    const std::uint64_t programs = little(h + 0x20, 8) + little(h + 0x36, 2) * little(h + 0x38, 2);
    return std::max(sections, programs);
}

bool looksPacked(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readInputFile(const std::string& path,
                                                       std::string& error) {
    return platform::readWholeFile(path, largestDocumentFile, error);
}

std::vector<std::uint8_t> titleFromPath(const std::string& path) {
    const std::string name = std::filesystem::path(path).stem().string();
    image::ImportOptions options;
    options.keepTabs = true;
    options.unmappable = image::Unmappable::Replace;
    std::vector<std::uint8_t> title =
        image::importText({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()},
                          options)
            .text;
    title.resize(std::min<std::size_t>(title.size(), 80));
    return title;
}

std::optional<LoadedDocument> loadSelfDisplaying(const std::string& path,
                                                 const std::string& shownName) {
    const auto size = platform::regularFileSize(path);
    if (!size || *size < image::trailerSize) {
        return std::nullopt;
    }
    const auto last = platform::readFileRange(path, *size - image::trailerSize, image::trailerSize);
    const auto trailer = last ? image::readTrailer(*last) : std::nullopt;
    LoadedDocument loaded;
    loaded.form = DocumentForm::SelfDisplaying;
    if (!trailer) {
        const auto extent = elfExtent(path);
        if (!extent || *extent >= *size) {
            return std::nullopt;
        }
        // A program with bytes behind it whose trailer is gone: a document cut short.
        loaded.error = shownName + ": not a usable packed document: its document is cut short";
        return loaded;
    }
    std::vector<std::uint8_t> payload;
    if (trailer->payloadLength <= largestDocumentFile && trailer->payloadOffset < *size) {
        const auto length = std::min(trailer->payloadLength, *size - trailer->payloadOffset);
        payload =
            platform::readFileRange(path, trailer->payloadOffset, static_cast<std::size_t>(length))
                .value_or(std::vector<std::uint8_t>{});
    }
    image::ImageResult read = image::readPayload(*trailer, *size, payload);
    if (!read.image) {
        loaded.error = shownName + ": not a usable packed document: " + read.refusal;
    }
    loaded.image = std::move(read.image);
    return loaded;
}

std::optional<LoadedDocument> loadPackedDocument(const std::string& path,
                                                 std::optional<std::vector<std::uint8_t>>& bytes) {
    if (auto packed = loadSelfDisplaying(path, path)) {
        return packed;
    }
    LoadedDocument loaded;
    if (platform::regularFileSize(path) && elfExtent(path)) {
        // A program that ends where its own contents end: the selfdoc program alone, or a
        // packed document cut back into its program. Only a regular file is looked at
        // twice: the bytes of a FIFO would be gone.
        loaded.form = DocumentForm::SelfDisplaying;
        loaded.error = path + ": not a usable packed document: it is damaged or cut short";
        return loaded;
    }
    bytes = readInputFile(path, loaded.error);
    if (!bytes) {
        return loaded;
    }
    if (!looksPacked(*bytes)) {
        return std::nullopt;
    }
    loaded.form = DocumentForm::LegacyPacked;
    image::ImageResult read = image::readLegacyImage(*bytes);
    if (!read.image) {
        loaded.error = path + ": not a usable packed document: " + read.refusal;
    }
    loaded.image = std::move(read.image);
    return loaded;
}

LoadedDocument loadDocument(const std::string& path, const image::ImportOptions& options) {
    std::optional<std::vector<std::uint8_t>> bytes;
    if (auto packed = loadPackedDocument(path, bytes)) {
        return std::move(*packed);
    }
    LoadedDocument loaded;
    const image::ImportResult text = image::importText(*bytes, options);
    if (!text.refusal.empty()) {
        loaded.error = path + ": " + text.refusal;
        return loaded;
    }
    image::ImageResult built = image::buildImage(text.text, titleFromPath(path));
    if (!built.image) {
        loaded.error = path + ": " + built.refusal;
    }
    loaded.image = std::move(built.image);
    return loaded;
}

}  // namespace selfdoc::cli
