// A byte at a time from a table of 256 entries made at compile time: 1 KB, where zlib's
// faster braided tables weigh 9 KB in every packed document, for payloads read once.
#include "image/crc32.h"

#include <array>

namespace selfdoc::image {
namespace {

constexpr std::uint32_t polynomial = 0xEDB88320U;
constexpr std::uint32_t allBits = 0xFFFFFFFFU;

constexpr std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < entries.size(); ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1U) != 0 ? polynomial ^ (c >> 1U) : c >> 1U;
        }
        entries[n] = c;
    }
    return entries;
}();

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = allBits;
    for (const std::uint8_t byte : bytes) {
        c = table[(c ^ byte) & 0xFFU] ^ (c >> 8U);
    }
    return c ^ allBits;
}

}  // namespace selfdoc::image
