// CRC-32 as zlib and PNG compute it (the reflected polynomial EDB88320h, starting from and
// ending with all bits inverted): the packed file's trailer checks its payload with it.
#pragma once

#include <cstdint>
#include <span>

namespace selfdoc::image {

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace selfdoc::image
