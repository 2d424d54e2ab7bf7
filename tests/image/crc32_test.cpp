// selfdoc's own CRC-32 gives zlib's value, so that documents packed while the trailer was
// checked by zlib still open.
#include "image/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace selfdoc::image {
namespace {

// Seeds the checksum the way zlib prescribes, with the value crc32 returns for a null buffer. An
// empty vector's data() may be null too, and zlib then returns that same starting value, which is
// the right result for no bytes.
std::uint32_t zlibCrc(const std::vector<std::uint8_t>& bytes) {
    const uLong start = ::crc32(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(
        ::crc32(start, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The fixed seed gives the same bytes on each run, so a mismatch can be repeated.
std::vector<std::uint8_t> randomBytes(std::size_t count) {
    std::mt19937 generator(26);
    // The distribution draws int because the standard does not allow uint8_t as its result type;
    // the values stay in 0 to 255, so the cast below loses nothing.
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(byte(generator));
    }
    return bytes;
}

std::vector<std::uint8_t> everyByteValue() {
    std::vector<std::uint8_t> bytes(256);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        bytes[n] = static_cast<std::uint8_t>(n);
    }
    return bytes;
}

TEST(Crc32, GivesZlibsValue) {
    const std::vector<std::vector<std::uint8_t>> cases = {
        {}, {0x00}, {0xFF, 0xFF, 0xFF, 0xFF}, everyByteValue(), randomBytes(3), randomBytes(65'537),
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(crc32(bytes), zlibCrc(bytes)) << bytes.size() << " bytes";
    }
}

}  // namespace
}  // namespace selfdoc::image
