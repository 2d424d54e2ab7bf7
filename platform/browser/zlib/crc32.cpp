// CRC-32 (the polynomial EDB88320h, reflected, as zlib and PNG compute it) for the
// WebAssembly build, a byte at a time from a table made at compile time.
#include <array>
#include <cstdint>

#include "zlib.h"

namespace {

constexpr std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < entries.size(); ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        entries[n] = c;
    }
    return entries;
}();

}  // namespace

extern "C" uLong crc32(uLong crc, const Bytef* buf, uInt len) {
    if (buf == nullptr) {
        return 0;
    }
    std::uint32_t c = static_cast<std::uint32_t>(crc) ^ 0xFFFFFFFFU;
    for (uInt i = 0; i < len; ++i) {
        c = table[(c ^ buf[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFU;
}
