// Telling the forms of a document file apart and reading each.
#include "cli/document_loader.h"

#include <elf.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>

#include "cli/html_page.h"
#include "image/legacy_layout.h"
#include "image/packed_executable.h"
#include "image/pe_layout.h"
#include "platform/host/host_files.h"
#include "platform/little_endian.h"

namespace selfdoc::cli {
namespace {

// The largest file a document can come from: a text of a full segment with every character
// in four UTF-8 bytes; a packed file of the legacy layout is smaller still. A larger input
// is refused before it is read, or as soon as it gives one byte more.
constexpr std::uintmax_t largestDocumentFile = 4ull * image::textAndTableLimit;

// A field of the ELF file header, read little-endian at the place <elf.h> gives it.
template <typename Field>
std::uint64_t headerField(std::span<const std::uint8_t> header, std::size_t offset) {
    return platform::little_endian::read<Field>(header, offset);
}

// Where a 64-bit little-endian ELF file's own contents end: its section header table, which
// the linker puts last, or its program header table. Bytes beyond are a payload appended to
// it.
std::optional<std::uint64_t> elfExtent(const std::string& path) {
    const auto header = platform::host::readFileRange(path, 0, sizeof(Elf64_Ehdr));
    if (!header || header->size() < sizeof(Elf64_Ehdr)) {
        return std::nullopt;
    }
    const std::span<const std::uint8_t> h(*header);
    if (std::memcmp(h.data(), ELFMAG, SELFMAG) != 0 || h[EI_CLASS] != ELFCLASS64 ||
        h[EI_DATA] != ELFDATA2LSB) {
        return std::nullopt;
    }
    const std::uint64_t sections = headerField<Elf64_Off>(h, offsetof(Elf64_Ehdr, e_shoff)) +
                                   headerField<Elf64_Half>(h, offsetof(Elf64_Ehdr, e_shentsize)) *
                                       headerField<Elf64_Half>(h, offsetof(Elf64_Ehdr, e_shnum));
    const std::uint64_t programs = headerField<Elf64_Off>(h, offsetof(Elf64_Ehdr, e_phoff)) +
                                   headerField<Elf64_Half>(h, offsetof(Elf64_Ehdr, e_phentsize)) *
                                       headerField<Elf64_Half>(h, offsetof(Elf64_Ehdr, e_phnum));
    return std::max(sections, programs);
}

// A PE32+ program: the Windows form, usable or not; none for any other file, the DOS layout
// among them (an MZ file without a PE header).
std::optional<Result<LoadedDocument>> loadWindowsProgram(const std::string& path) {
    const auto size = platform::host::regularFileSize(path);
    const auto head = size ? platform::host::readFileRange(path, 0, image::pe::headerBytes)
                           : Result<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{});
    const auto headers = head ? image::pe::readPeHeaders(*head) : std::nullopt;
    if (!headers) {
        return std::nullopt;
    }
    const auto readRange = [&](std::uint64_t offset, std::size_t length) {
        auto bytes = platform::host::readFileRange(path, offset, length);
        return bytes ? std::optional(std::move(*bytes)) : std::nullopt;
    };
    auto read = image::pe::readWindowsProgram(*headers, *size, readRange);
    if (!read) {
        return fail(path + ": not a usable packed Windows program: " + read.error().message);
    }
    return LoadedDocument{std::move(*read), DocumentForm::WindowsProgram};
}

bool looksPacked(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
}

}  // namespace

Result<std::vector<std::uint8_t>> readInputFile(const std::string& path) {
    return platform::host::readWholeFile(path, largestDocumentFile);
}

std::vector<std::uint8_t> titleFromPath(const std::string& path) {
    const std::string name = std::filesystem::path(path).stem().string();
    image::ImportOptions options;
    options.keepTabs = true;
    options.unmappable = image::Unmappable::Replace;
    std::vector<std::uint8_t> title =
        image::importText({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()},
                          options)
            .value_or(image::ImportedText{})
            .text;
    title.resize(std::min<std::size_t>(title.size(), 80));
    return title;
}

std::optional<Result<LoadedDocument>> loadSelfDisplaying(const std::string& path,
                                                         const std::string& shownName) {
    const auto size = platform::host::regularFileSize(path);
    if (!size || *size < image::trailerSize) {
        return std::nullopt;
    }
    const auto last =
        platform::host::readFileRange(path, *size - image::trailerSize, image::trailerSize);
    const auto trailer = last ? image::readTrailer(*last) : std::nullopt;
    const std::string unusable = shownName + ": not a usable packed document: ";
    if (!trailer) {
        const auto extent = elfExtent(path);
        if (!extent || *extent >= *size) {
            return std::nullopt;
        }
        // A program with bytes behind it whose trailer is gone: a document cut short.
        return fail(unusable + "its document is cut short");
    }
    std::vector<std::uint8_t> payload;
    if (trailer->payloadLength <= largestDocumentFile && trailer->payloadOffset < *size) {
        const auto length = std::min(trailer->payloadLength, *size - trailer->payloadOffset);
        payload = platform::host::readFileRange(path, trailer->payloadOffset,
                                                static_cast<std::size_t>(length))
                      .value_or(std::vector<std::uint8_t>{});
    }
    auto read = image::readPayload(*trailer, *size, payload);
    if (!read) {
        return fail(unusable + read.error().message);
    }
    return LoadedDocument{std::move(*read), DocumentForm::SelfDisplaying};
}

std::optional<Result<LoadedDocument>> loadPackedDocument(
    const std::string& path, std::optional<Result<std::vector<std::uint8_t>>>& bytes) {
    if (auto windows = loadWindowsProgram(path)) {
        return windows;
    }
    if (auto packed = loadSelfDisplaying(path, path)) {
        return packed;
    }
    if (platform::host::regularFileSize(path) && elfExtent(path)) {
        // A program that ends where its own contents end: the selfdoc program alone, or a
        // packed document cut back into its program. Only a regular file is looked at
        // twice: the bytes of a FIFO would be gone.
        return fail(path + ": not a usable packed document: it is damaged or cut short");
    }
    bytes = readInputFile(path);
    if (!*bytes) {
        return std::nullopt;
    }
    const std::string_view asText(reinterpret_cast<const char*>((**bytes).data()),
                                  (**bytes).size());
    if (isHtmlPage(asText)) {
        auto page = readHtmlPage(asText);
        if (!page) {
            return fail(path + ": not a usable packed document: " + page.error().message);
        }
        return LoadedDocument{std::move(*page), DocumentForm::WebPage};
    }
    if (!looksPacked(**bytes)) {
        return std::nullopt;
    }
    auto read = image::readLegacyImage(**bytes);
    if (!read) {
        return fail(path + ": not a usable packed document: " + read.error().message);
    }
    return LoadedDocument{std::move(*read), DocumentForm::LegacyPacked};
}

Result<LoadedDocument> loadDocument(const std::string& path, const image::ImportOptions& options) {
    std::optional<Result<std::vector<std::uint8_t>>> bytes;
    if (auto packed = loadPackedDocument(path, bytes)) {
        return std::move(*packed);
    }
    if (!*bytes) {
        return fail(bytes->error());
    }
    const auto text = image::importText(**bytes, options);
    if (!text) {
        return fail(path + ": " + text.error().message);
    }
    auto built = image::buildImage(text->text, titleFromPath(path));
    if (!built) {
        return fail(path + ": " + built.error().message);
    }
    return LoadedDocument{std::move(*built), DocumentForm::Text};
}

}  // namespace selfdoc::cli
