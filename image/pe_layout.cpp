// Reading the few PE32+ header fields that packing and loading a Windows program need.
#include "image/pe_layout.h"

#include <algorithm>

#include "image/packed_executable.h"
#include "platform/little_endian.h"

namespace selfdoc::image::pe {
namespace {

namespace le = platform::little_endian;

// Builds a 64-bit Windows program from a runtime and an image, and finds the document in such a
// program again. readPeHeaders checks the headers against the bytes given and returns the file
// offsets that later steps rely on. Packing pads the runtime, appends payload and trailer and
// stores the checksum last; reading works backwards from the document's end to the trailer, then
// to the payload it points at. Checks on the document itself are left to readTrailer and
// readPayload.
constexpr std::size_t peOffsetAt = 0x3C;    // e_lfanew in the DOS header
constexpr std::size_t fileHeaderSize = 20;  // after the four signature bytes
constexpr std::size_t sectionCountAt = 2;   // in the file header
constexpr std::size_t optionalSizeAt = 16;  // in the file header
constexpr std::uint16_t pe32PlusMagic = 0x20B;
constexpr std::size_t checksumInOptional = 64;
constexpr std::size_t directoryCountInOptional = 108;
constexpr std::size_t directoriesInOptional = 112;
constexpr std::size_t certificateDirectory = 4;  // IMAGE_DIRECTORY_ENTRY_SECURITY
constexpr std::size_t directorySize = 8;
constexpr std::size_t sectionHeaderSize = 40;
constexpr std::size_t rawSizeInSection = 16;
constexpr std::size_t rawOffsetInSection = 20;

// Subtracting after the first test avoids forming at + length, which could wrap for a large value.
bool holds(std::span<const std::uint8_t> head, std::size_t at, std::size_t length) {
    return at <= head.size() && length <= head.size() - at;
}

}  // namespace

std::optional<PeHeaders> readPeHeaders(std::span<const std::uint8_t> head) {
    if (!holds(head, 0, peOffsetAt + 4) || head[0] != 'M' || head[1] != 'Z') {
        return std::nullopt;
    }
    const std::size_t pe = le::read<std::uint32_t>(head, peOffsetAt);
    if (!holds(head, pe, 4 + fileHeaderSize) || head[pe] != 'P' || head[pe + 1] != 'E' ||
        head[pe + 2] != 0 || head[pe + 3] != 0) {
        return std::nullopt;
    }
    const std::size_t fileHeader = pe + 4;
    const std::size_t sections = le::read<std::uint16_t>(head, fileHeader + sectionCountAt);
    const std::size_t optionalSize = le::read<std::uint16_t>(head, fileHeader + optionalSizeAt);
    const std::size_t optional = fileHeader + fileHeaderSize;
    if (optionalSize < directoriesInOptional || !holds(head, optional, optionalSize) ||
        le::read<std::uint16_t>(head, optional) != pe32PlusMagic) {
        return std::nullopt;
    }
    const std::size_t directories =
        le::read<std::uint32_t>(head, optional + directoryCountInOptional);
    const std::size_t entry =
        optional + directoriesInOptional + certificateDirectory * directorySize;
    // The certificate entry starts 112 + 4 * 8 = 144 bytes into the optional header, so that
    // header must be at least 152 bytes long and declare five directories or more.
    if (directories <= certificateDirectory || entry + directorySize > optional + optionalSize) {
        return std::nullopt;
    }
    PeHeaders headers;
    headers.checksumAt = optional + checksumInOptional;
    headers.certificateEntryAt = entry;
    headers.certificateOffset = le::read<std::uint32_t>(head, entry);
    headers.certificateSize = le::read<std::uint32_t>(head, entry + 4);
    const std::size_t table = optional + optionalSize;
    if (!holds(head, table, sections * sectionHeaderSize)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < sections; ++i) {
        const std::size_t section = table + i * sectionHeaderSize;
        const std::uint64_t end =
            std::uint64_t{le::read<std::uint32_t>(head, section + rawOffsetInSection)} +
            le::read<std::uint32_t>(head, section + rawSizeInSection);
        // The furthest end is kept, so the order of the section table does not matter. The sum
        // above is made in 64 bits because two 32-bit fields can overflow 32.
        headers.sectionsEnd = std::max(headers.sectionsEnd, end);
    }
    return headers;
}

std::uint64_t documentEnd(const PeHeaders& headers, std::uint64_t fileSize) {
    const std::uint64_t tableEnd =
        std::uint64_t{headers.certificateOffset} + headers.certificateSize;
    // A table of 1024 bytes at 8192 in a 9216-byte file puts the document's end at 8192. A table
    // that stops anywhere but the file's end is ignored.
    if (headers.certificateOffset != 0 && headers.certificateSize != 0 && tableEnd == fileSize) {
        return headers.certificateOffset;
    }
    return fileSize;
}

std::uint32_t peChecksum(std::span<const std::uint8_t> file, std::size_t checksumAt) {
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < file.size(); at += 2) {
        if (at >= checksumAt && at < checksumAt + 4) {
            continue;
        }
        std::uint32_t word = file[at];
        if (at + 1 < file.size()) {
            word |= std::uint32_t{file[at + 1]} << 8;
        }
        sum += word;
        // Folding the carry back after each word keeps the sum within 16 bits: 0xFFFF + 0x0002 =
        // 0x10001 becomes 0x0002.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + file.size());
}

Result<std::vector<std::uint8_t>> packWindowsProgram(std::span<const std::uint8_t> runtime,
                                                     const DocumentImage& image) {
    const auto headers = readPeHeaders(runtime.first(std::min(runtime.size(), headerBytes)));
    if (!headers || headers->certificateOffset != 0) {
        return fail("the Windows runtime built into this selfdoc is no unsigned PE32+ program");
    }
    // The trailer stores the offset at a fixed width, so a trial run with 0 gives the true length
    // before the padding, and with it the real offset, is known.
    const std::size_t documentLength = packedPayload(image, 0).size();
    // A remainder of 1 gives 7 zero bytes; a remainder of 0 gives 8, which the outer % turns into
    // none.
    const std::size_t padding =
        (certificateAlignment - (runtime.size() + documentLength) % certificateAlignment) %
        certificateAlignment;
    std::vector<std::uint8_t> program(runtime.begin(), runtime.end());
    program.resize(program.size() + padding, 0);
    const auto document = packedPayload(image, program.size());
    program.insert(program.end(), document.begin(), document.end());
    storeChecksum(program, *headers);
    return program;
}

// Tries 0 to 7 bytes of padding, looking for a trailer before testing the byte to be stepped over,
// since a trailer's own last byte may have any value. In a 39-byte tail with three zero bytes
// behind the trailer, the fourth try finds it at 39 - 3 - 32 = 4.
std::optional<std::size_t> findTrailer(std::span<const std::uint8_t> tail) {
    for (std::size_t padding = 0;
         padding < certificateAlignment && padding + trailerSize <= tail.size(); ++padding) {
        const std::size_t at = tail.size() - padding - trailerSize;
        if (readTrailer(tail.subspan(at, trailerSize))) {
            return at;
        }
        if (tail[tail.size() - padding - 1] != 0) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

Result<DocumentImage> readWindowsProgram(const PeHeaders& headers, std::uint64_t fileSize,
                                         const RangeReader& read) {
    const std::uint64_t end = documentEnd(headers, fileSize);
    const std::size_t tailLength = static_cast<std::size_t>(
        std::min<std::uint64_t>(end, trailerSize + certificateAlignment - 1));
    const std::vector<std::uint8_t> tail =
        read(end - tailLength, tailLength).value_or(std::vector<std::uint8_t>{});
    const std::size_t at = findTrailer(tail).value_or(tail.size());
    const auto trailer =
        at < tail.size() ? readTrailer(std::span(tail).subspan(at, trailerSize)) : std::nullopt;
    if (!trailer) {
        // With no trailer found, the end of the sections decides the message: bytes behind it
        // count as the remains of a document, none as a plain program.
        if (end < headers.sectionsEnd) {
            return fail("it is cut short inside its program");
        }
        if (headers.sectionsEnd < end) {
            return fail("its document is cut short");
        }
        return fail("it carries no document; selfdoc pack --windows makes one");
    }
    // readPayload gets this as the file size, so padding and a certificate table do not upset its
    // exact sum. With end 10000 and the trailer at 4 in a 39-byte tail, it is 9961 + 4 + 32 =
    // 9997.
    const std::uint64_t trailerEnd = end - tailLength + at + trailerSize;
    std::vector<std::uint8_t> payload;
    // Keeps the trailer's values from requesting bytes beyond its own end. A payload left empty or
    // short here is refused by readPayload's size tests.
    if (trailer->payloadOffset < trailerEnd && trailer->payloadLength <= trailerEnd) {
        const auto length = std::min(trailer->payloadLength, trailerEnd - trailer->payloadOffset);
        payload = read(trailer->payloadOffset, static_cast<std::size_t>(length))
                      .value_or(std::vector<std::uint8_t>{});
    }
    return readPayload(*trailer, trailerEnd, payload);
}

// Must run after the last change to the file, since the sum covers every byte but the field
// itself.
void storeChecksum(std::span<std::uint8_t> file, const PeHeaders& headers) {
    le::write<std::uint32_t>(file, headers.checksumAt, peChecksum(file, headers.checksumAt));
}

}  // namespace selfdoc::image::pe
