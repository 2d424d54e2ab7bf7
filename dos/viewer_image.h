// The assembled DOS viewer, embedded at build time from dos/*.asm: one flat image of the
// load module from segment offset 0100h to 1767h, code at its fixed places and zeros in
// every data area, which the packer fills in.
#pragma once

#include <cstdint>
#include <span>

namespace selfdoc::dos {

inline constexpr std::uint16_t imageOrigin = 0x0100;  // segment offset of the first byte

// A code range of the load module, by segment offsets.
struct CodeRange {
    std::uint16_t start;
    std::uint16_t size;
};

inline constexpr CodeRange entryCode{0x0100, 14};
inline constexpr CodeRange viewerCode{0x02EC, 3172};
inline constexpr CodeRange commandCode{0x1674, 244};

// The write failure message has no data area: it takes the last bytes of the viewer's code
// range, where the image holds zeros.
inline constexpr std::uint16_t writeFailedMessageSize = 81;
inline constexpr std::uint16_t writeFailedMessagePlace =
    viewerCode.start + viewerCode.size - writeFailedMessageSize;

std::span<const std::uint8_t> viewerImage();

}  // namespace selfdoc::dos
