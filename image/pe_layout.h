// The Windows program (PE32+) a document can be packed into: the runtime's own headers and
// sections, then the document image and its trailer (image/packed_executable.h), then, once an
// author has signed the file, the certificate table that the signature appends.
//
// Only what packing and loading need is read: the PE header behind the DOS stub, the optional
// header's checksum and its certificate table entry, and where the sections end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "image/document_image.h"
#include "platform/result.h"

namespace selfdoc::image::pe {

// The bytes from the start of the file that hold every header this reader looks at.
inline constexpr std::size_t headerBytes = 4096;

struct PeHeaders {
    std::size_t checksumAt = 0;           // file offset of the optional header's CheckSum
    std::size_t certificateEntryAt = 0;   // file offset of the certificate table's entry
    std::uint32_t certificateOffset = 0;  // the table's file offset; 0 when unsigned
    std::uint32_t certificateSize = 0;
    std::uint64_t sectionsEnd = 0;  // where the last section's raw data ends
};

// The headers of a 64-bit PE program ("MZ", a PE signature where e_lfanew points, and the
// PE32+ optional header); none for anything else, the DOS layout among it. head: the file's
// first bytes, headerBytes of them or the whole file when shorter.
std::optional<PeHeaders> readPeHeaders(std::span<const std::uint8_t> head);

// Where the document's trailer must end in a file of fileSize bytes: in front of the
// certificate table when one ends the file, else at the end.
std::uint64_t documentEnd(const PeHeaders& headers, std::uint64_t fileSize);

// The bytes a signing tool may put between the trailer and the certificate table, which it
// aligns to eight bytes.
inline constexpr std::size_t certificateAlignment = 8;

// The checksum the PE loader verifies for drivers and a signature's tools recompute: the file
// as 16-bit words summed with end-around carry, the checksum field itself left out, plus the
// file's length.
std::uint32_t peChecksum(std::span<const std::uint8_t> file, std::size_t checksumAt);

// Writes the checksum into a program whose headers readPeHeaders accepted.
void storeChecksum(std::span<std::uint8_t> file, const PeHeaders& headers);

// The Windows program of a document: the runtime, zero bytes that make the file's length a
// multiple of eight (so a signature's table follows the trailer at once), the document image
// and its trailer, and the checksum recomputed; refused when the runtime is no PE32+ program.
Result<std::vector<std::uint8_t>> packWindowsProgram(std::span<const std::uint8_t> runtime,
                                                     const DocumentImage& image);

// Where in the bytes that end at the document's end the trailer starts: at their last
// trailerSize bytes, or in front of the zero bytes a signing tool put before its table.
std::optional<std::size_t> findTrailer(std::span<const std::uint8_t> tail);

// Up to length bytes of the file from the offset; none when it cannot be read.
using RangeReader = std::function<std::optional<std::vector<std::uint8_t>>(std::uint64_t offset,
                                                                           std::size_t length)>;

// The document a packed Windows program carries, found behind its sections and in front of
// a certificate table; refused, naming the fault, when it is cut short, damaged, or when the
// program carries none. For a file whose headers readPeHeaders accepted.
Result<DocumentImage> readWindowsProgram(const PeHeaders& headers, std::uint64_t fileSize,
                                         const RangeReader& read);

}  // namespace selfdoc::image::pe
