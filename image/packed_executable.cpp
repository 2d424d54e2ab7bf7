// Writing and reading the payload and trailer of a self-displaying executable.
#include "image/packed_executable.h"

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"

namespace selfdoc::image {
namespace {

// Turns a document image into the bytes appended to a program, and such bytes back into an image.
// packedPayload writes payload and trailer in one run, while reading takes two steps: readTrailer
// recognises the fixed-size end, then readPayload checks the payload against it. Writer and reader
// must agree on the order and width of each field, so a change to one needs the same change in the
// other.
constexpr char magic[8] = {'S', 'E', 'L', 'F', 'D', 'O', 'C', '\0'};
constexpr std::uint32_t formatVersion = 1;
constexpr std::size_t headerSize = payloadHeaderSize;

namespace le = platform::little_endian;

// Where the trailer keeps each field.
namespace trailerAt {
constexpr std::size_t version = 8;
constexpr std::size_t payloadOffset = 12;
constexpr std::size_t payloadLength = 20;
constexpr std::size_t checksum = 28;
}  // namespace trailerAt
static_assert(trailerAt::checksum + 4 == trailerSize);

// Where the payload keeps its sizes, after the header line and the text attribute.
constexpr std::size_t textAttributeAt = 81;
constexpr std::size_t textLengthAt = 82;
constexpr std::size_t entryCountAt = 84;

Failure refused(std::string why) {
    return fail(std::move(why));
}

}  // namespace

// programSize becomes the trailer's payload offset, so it must count every byte in front of the
// payload, padding included.
std::vector<std::uint8_t> packedPayload(const DocumentImage& image, std::uint64_t programSize) {
    std::vector<std::uint8_t> payload(image.headerLine.begin(), image.headerLine.end());
    payload.push_back(image.textAttribute);
    le::append(payload, image.textLength());
    le::append(payload, static_cast<std::uint16_t>(image.entryCount()));
    payload.insert(payload.end(), image.text.begin(), image.text.end());
    for (const std::uint16_t start : image.lineStarts) {
        le::append(payload, start);
    }
    // Checksum and length are taken before the magic is appended, so they cover the payload alone,
    // as readPayload expects.
    const std::uint32_t checksum = crc32(payload);
    const std::uint64_t length = payload.size();
    payload.insert(payload.end(), std::begin(magic), std::end(magic));
    le::append(payload, formatVersion);
    le::append(payload, programSize);
    le::append(payload, length);
    le::append(payload, checksum);
    return payload;
}

std::optional<Trailer> readTrailer(std::span<const std::uint8_t> lastBytes) {
    // The size test comes first because the comparison and the reads below need all 32 bytes. The
    // version is not judged here; readPayload does that and names an unknown one.
    if (lastBytes.size() != trailerSize ||
        std::memcmp(lastBytes.data(), magic, sizeof magic) != 0) {
        return std::nullopt;
    }
    return Trailer{le::read<std::uint32_t>(lastBytes, trailerAt::version),
                   le::read<std::uint64_t>(lastBytes, trailerAt::payloadOffset),
                   le::read<std::uint64_t>(lastBytes, trailerAt::payloadLength),
                   le::read<std::uint32_t>(lastBytes, trailerAt::checksum)};
}

Result<DocumentImage> readPayload(const Trailer& trailer, std::uint64_t fileSize,
                                  std::span<const std::uint8_t> payload) {
    if (trailer.version != formatVersion) {
        return refused("its document is of format " + std::to_string(trailer.version) +
                       ", which this selfdoc does not know");
    }
    // The payload must end exactly where the trailer begins: offset 5000 and length 1136 fit only
    // a file of 5000 + 1136 + 32 = 6168 bytes. The first two tests keep huge trailer values from
    // wrapping that sum round to a plausible size.
    if (trailer.payloadLength > fileSize || trailer.payloadOffset > fileSize ||
        trailer.payloadOffset + trailer.payloadLength + trailerSize != fileSize ||
        payload.size() != trailer.payloadLength) {
        return refused("its document is cut short or misplaced");
    }
    if (crc32(payload) != trailer.checksum) {
        return refused("its document is damaged (the checksum does not match)");
    }
    if (payload.size() < headerSize) {
        return refused("its document is cut short");
    }
    DocumentImage image;
    std::memcpy(image.headerLine.data(), payload.data(), image.headerLine.size());
    image.textAttribute = payload[textAttributeAt];
    const std::size_t length = le::read<std::uint16_t>(payload, textLengthAt);
    const std::size_t entries = le::read<std::uint16_t>(payload, entryCountAt);
    // A text of 1000 bytes with 25 line starts needs 86 + 1000 + 50 = 1136 bytes; the exact match
    // keeps the copies below inside the payload.
    if (payload.size() != headerSize + length + 2 * entries) {
        return refused("its document's sizes do not agree with its length");
    }
    image.text.assign(payload.begin() + headerSize,
                      payload.begin() + static_cast<std::ptrdiff_t>(headerSize + length));
    image.lineStarts.reserve(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        image.lineStarts.push_back(le::read<std::uint16_t>(payload, headerSize + length + 2 * i));
    }
    // A matching checksum shows only that the bytes are as they were written, so the image's own
    // invariants are tested separately.
    if (auto fault = findInvariantFault(image)) {
        return refused("its document is damaged: " + *fault);
    }
    return image;
}

}  // namespace selfdoc::image
