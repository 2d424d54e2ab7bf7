// Telling the forms of a document file apart, from one reading of its bytes.
#include "cli/document_file.h"

#include <elf.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "cli/html_page.h"
#include "image/legacy_layout.h"
#include "image/packed_executable.h"
#include "image/pe_layout.h"
#include "platform/host/file_sample.h"
#include "platform/little_endian.h"

namespace selfdoc::cli {
namespace {

using platform::host::FileSample;

// The start of a file is read whole up to this: it holds any text, page or DOS file.
constexpr std::size_t headBytes = std::size_t{1} << 20;
// A program keeps its document and trailer in its last bytes, no more than these; a signed
// Windows program has its certificate table after them.
constexpr std::size_t tailBytes = image::largestPayload + image::trailerSize;
constexpr std::size_t largestCertificateTable = std::size_t{256} << 10;
// A program given through a pipe is read to its end for them, up to this.
constexpr std::uint64_t largestProgram = std::uint64_t{64} << 20;

constexpr std::string_view unusable = "not a usable packed document: ";

NotADocument damaged(std::string_view fault) {
    return NotADocument{std::string(unusable).append(fault), false};
}

// An ELF identification that a text cannot give: its class, byte order and version bytes
// are control characters.
bool isProgram(std::span<const std::uint8_t> head) {
    return head.size() >= EI_NIDENT && std::memcmp(head.data(), ELFMAG, SELFMAG) == 0 &&
           (head[EI_CLASS] == ELFCLASS32 || head[EI_CLASS] == ELFCLASS64) &&
           (head[EI_DATA] == ELFDATA2LSB || head[EI_DATA] == ELFDATA2MSB) &&
           head[EI_VERSION] == EV_CURRENT;
}

// A field of the ELF file header, read little-endian at the place <elf.h> gives it.
template <typename Field>
std::uint64_t headerField(std::span<const std::uint8_t> header, std::size_t offset) {
    return platform::little_endian::read<Field>(header, offset);
}

// Where a 64-bit little-endian ELF file's own contents end: its section header table, which
// the linker puts last, or its program header table. Bytes beyond are a payload appended to
// it.
std::optional<std::uint64_t> elfExtent(std::span<const std::uint8_t> h) {
    if (h.size() < sizeof(Elf64_Ehdr) || h[EI_CLASS] != ELFCLASS64 || h[EI_DATA] != ELFDATA2LSB) {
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

// A program: a packed document when its trailer stands at its end; damaged when the trailer
// is gone and the file does not end where the program's own contents end (bytes follow them,
// or the file is cut inside them); otherwise a program with no document at all.
DocumentFile fromProgram(const FileSample& sample) {
    const auto last = sample.last();
    const auto trailer = last.size() >= image::trailerSize
                             ? image::readTrailer(last.last(image::trailerSize))
                             : std::nullopt;
    if (!trailer) {
        const auto extent = elfExtent(sample.head);
        if (extent && *extent < sample.size) {
            return damaged("its document is cut short");
        }
        if (extent && *extent > sample.size) {
            return damaged("it is cut short, in its program");
        }
        return NotADocument{"not a document: it is a program without one", true};
    }
    auto read = image::readPayload(*trailer, sample.size,
                                   sample.range(trailer->payloadOffset, trailer->payloadLength));
    if (!read) {
        return damaged(read.error().message);
    }
    return LoadedDocument{std::move(*read), DocumentForm::SelfDisplaying, {}, false, {}};
}

// A Windows program: a packed document when its trailer stands behind its sections, or in
// front of the certificate table a signature appended; a program without a document when the
// file ends with its sections; damaged otherwise.
DocumentFile fromWindowsProgram(const FileSample& sample, const image::pe::PeHeaders& headers) {
    const auto readRange = [&](std::uint64_t offset,
                               std::size_t length) -> std::optional<std::vector<std::uint8_t>> {
        const auto bytes = sample.range(offset, length);
        if (bytes.size() != length) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    auto read = image::pe::readWindowsProgram(headers, sample.size, readRange);
    if (read) {
        return LoadedDocument{std::move(*read), DocumentForm::WindowsProgram, {}, false, {}};
    }
    if (image::pe::documentEnd(headers, sample.size) == headers.sectionsEnd) {
        return NotADocument{"not a document: it is a Windows program without one", true};
    }
    return NotADocument{"not a usable packed Windows program: " + read.error().message, false};
}

// A DOS program: a document when its header is the layout's, and another program otherwise.
// A Windows program's DOS header leads on to its PE header, which tells it apart first.
DocumentFile fromDosProgram(const FileSample& sample) {
    if (const auto headers = image::pe::readPeHeaders(sample.head)) {
        return fromWindowsProgram(sample, *headers);
    }
    if (!image::hasLegacyLayoutHeader(sample.head)) {
        return NotADocument{"not a document: it is a DOS program without one", true};
    }
    if (!sample.whole()) {
        return damaged("it is larger than any DOS document");
    }
    auto read = image::readLegacyImage(sample.head);
    if (!read) {
        return damaged(read.error().message);
    }
    return LoadedDocument{std::move(*read),
                          DocumentForm::LegacyPacked,
                          image::legacyBannerFirstLine(sample.head),
                          image::legacyFileHasViewer(sample.head),
                          {}};
}

DocumentFile fromPage(const FileSample& sample, std::string_view page) {
    if (!sample.whole()) {
        return damaged("it is larger than any page of a document");
    }
    auto read = readHtmlPage(page);
    if (!read) {
        return damaged(read.error().message);
    }
    return LoadedDocument{std::move(*read), DocumentForm::WebPage, {}, false, {}};
}

Result<DocumentFile> fromText(FileSample& sample, const std::string& path) {
    if (!sample.whole() || sample.size > largestTextFile) {
        return fail(path + ": the file is too large (" +
                    (sample.ended ? std::to_string(sample.size)
                                  : "more than " + std::to_string(largestTextFile)) +
                    " bytes)");
    }
    return DocumentFile{TextFile{std::move(sample.head), {}}};
}

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The form a file's first bytes give it, before its whole is judged.
enum class Shape { Program, DosProgram, Page, Text };

Shape shapeOf(std::span<const std::uint8_t> head) {
    if (isProgram(head)) {
        return Shape::Program;
    }
    if (image::hasDosProgramHeader(head)) {
        return Shape::DosProgram;
    }
    return isHtmlPage(asText(head)) ? Shape::Page : Shape::Text;
}

Result<DocumentFile> documentIn(FileSample& sample, const std::string& path) {
    switch (shapeOf(sample.head)) {
        case Shape::Program:
            return fromProgram(sample);
        case Shape::DosProgram:
            return fromDosProgram(sample);
        case Shape::Page:
            return fromPage(sample, asText(sample.head));
        case Shape::Text:
            break;
    }
    return fromText(sample, path);
}

}  // namespace

Result<DocumentFile> readDocumentFile(const std::string& path, platform::host::FileKinds kinds) {
    // A program keeps its document at its end: its last bytes are read too.
    const auto endsWithDocument = [](std::span<const std::uint8_t> head) {
        return isProgram(head) || image::pe::readPeHeaders(head).has_value();
    };
    auto sample = platform::host::sampleFile(
        path, {headBytes, tailBytes + largestCertificateTable, largestProgram}, endsWithDocument,
        kinds);
    if (!sample) {
        return fail(sample.error());
    }
    // What was read keeps the file it came from.
    auto file = documentIn(*sample, path);
    if (auto* packed = file ? std::get_if<LoadedDocument>(&*file) : nullptr) {
        packed->source = sample->identity;
    }
    if (auto* text = file ? std::get_if<TextFile>(&*file) : nullptr) {
        text->source = sample->identity;
    }
    return file;
}

Result<bool> isTextFile(const std::string& path) {
    const auto sample = platform::host::sampleFile(
        path, {headBytes, 0, largestProgram}, [](std::span<const std::uint8_t>) { return false; });
    if (!sample) {
        return fail(sample.error());
    }
    return shapeOf(sample->head) == Shape::Text;
}

std::optional<Result<LoadedDocument>> loadSelfDisplaying(const std::string& path,
                                                         const std::string& shownName) {
    const auto sample =
        platform::host::sampleFile(path, {sizeof(Elf64_Ehdr), tailBytes, largestProgram},
                                   [](std::span<const std::uint8_t>) { return true; });
    if (!sample) {
        return std::nullopt;
    }
    auto file = fromProgram(*sample);
    if (auto* document = std::get_if<LoadedDocument>(&file)) {
        document->source = sample->identity;
        return std::move(*document);
    }
    const auto& refused = std::get<NotADocument>(file);
    if (refused.program) {
        return std::nullopt;
    }
    return fail(shownName + ": " + refused.why);
}

}  // namespace selfdoc::cli
