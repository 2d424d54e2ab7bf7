#include "image/packed_executable.h"

#include <array>
#include <cstring>

namespace selfdoc::image {
namespace {

constexpr char magic[8] = {'S', 'E', 'L', 'F', 'D', 'O', 'C', '\0'};
constexpr std::uint32_t formatVersion = 1;
constexpr std::size_t headerSize = 81 + 1 + 2 + 2;

std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint64_t get(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= std::uint64_t{in[at + static_cast<std::size_t>(i)]} << (8 * i);
    }
    return value;
}

Failure refused(std::string why) {
    return fail(std::move(why));
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    static const std::array<std::uint32_t, 256> table = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> packedPayload(const DocumentImage& image, std::uint64_t programSize) {
    std::vector<std::uint8_t> payload(image.headerLine.begin(), image.headerLine.end());
    payload.push_back(image.textAttribute);
    put(payload, image.textLength(), 2);
    put(payload, static_cast<std::uint16_t>(image.entryCount()), 2);
    payload.insert(payload.end(), image.text.begin(), image.text.end());
    for (const std::uint16_t start : image.lineStarts) {
        put(payload, start, 2);
    }
    const std::uint32_t checksum = crc32(payload);
    const std::uint64_t length = payload.size();
    payload.insert(payload.end(), std::begin(magic), std::end(magic));
    put(payload, formatVersion, 4);
    put(payload, programSize, 8);
    put(payload, length, 8);
    put(payload, checksum, 4);
    return payload;
}

std::optional<Trailer> readTrailer(std::span<const std::uint8_t> lastBytes) {
    if (lastBytes.size() != trailerSize ||
        std::memcmp(lastBytes.data(), magic, sizeof magic) != 0) {
        return std::nullopt;
    }
    return Trailer{static_cast<std::uint32_t>(get(lastBytes, 8, 4)), get(lastBytes, 12, 8),
                   get(lastBytes, 20, 8), static_cast<std::uint32_t>(get(lastBytes, 28, 4))};
}

Result<DocumentImage> readPayload(const Trailer& trailer, std::uint64_t fileSize,
                                  std::span<const std::uint8_t> payload) {
    if (trailer.version != formatVersion) {
        return refused("its document is of format " + std::to_string(trailer.version) +
                       ", which this selfdoc does not know");
    }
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
    image.textAttribute = payload[81];
    const std::size_t length = get(payload, 82, 2);
    const std::size_t entries = get(payload, 84, 2);
    if (payload.size() != headerSize + length + 2 * entries) {
        return refused("its document's sizes do not agree with its length");
    }
    image.text.assign(payload.begin() + headerSize,
                      payload.begin() + static_cast<std::ptrdiff_t>(headerSize + length));
    for (std::size_t i = 0; i < entries; ++i) {
        image.lineStarts.push_back(
            static_cast<std::uint16_t>(get(payload, headerSize + length + 2 * i, 2)));
    }
    if (auto fault = findInvariantFault(image)) {
        return refused("its document is damaged: " + *fault);
    }
    return image;
}

}  // namespace selfdoc::image
