// The self-displaying executable: the selfdoc program itself, then the document image, then
// a fixed trailer that lets the program find and check the image at its own end.
//
// Trailer (32 bytes, little-endian): "SELFDOC" and a zero byte, the format version (u32),
// the payload's offset (u64) and length (u64) in the file, and the payload's CRC-32 (u32).
// Payload: headerLine (81 bytes), textAttribute (1), textLength (u16), entryCount (u16),
// the text, then the line-start table (u16 each).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "image/build_image.h"
#include "image/crc32.h"
#include "image/document_image.h"

namespace selfdoc::image {

inline constexpr std::size_t trailerSize = 32;
// The header line, the text attribute and the two sizes that come before the text.
inline constexpr std::size_t payloadHeaderSize = 81 + 1 + 2 + 2;
// No payload that keeps the image's invariants is longer.
inline constexpr std::size_t largestPayload = payloadHeaderSize + textAndTableLimit;

// The payload and trailer that follow the program's bytes.
std::vector<std::uint8_t> packedPayload(const DocumentImage& image, std::uint64_t programSize);

struct Trailer {
    std::uint32_t version = 0;
    std::uint64_t payloadOffset = 0;
    std::uint64_t payloadLength = 0;
    std::uint32_t checksum = 0;
};

// The trailer in the last trailerSize bytes, if they are one (by their magic).
std::optional<Trailer> readTrailer(std::span<const std::uint8_t> lastBytes);

// Checks the payload against the trailer for a file of fileSize bytes and reads the image;
// refuses, naming the fault, a payload that is cut, changed or breaks an invariant.
Result<DocumentImage> readPayload(const Trailer& trailer, std::uint64_t fileSize,
                                  std::span<const std::uint8_t> payload);

}  // namespace selfdoc::image
