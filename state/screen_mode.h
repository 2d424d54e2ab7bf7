// The screen layer's mode as plain data: which path cells take (BIOS or video memory), and
// where the direct path stores the next one. The viewer state owns it.
#pragma once

#include <cstdint>

#include "platform/text_mode.h"

namespace selfdoc::state {

struct ScreenMode {
    std::uint8_t directVideo = 0;  // 0 through the BIOS, 1 into video memory
    std::uint16_t videoSegment = platform::monochromeVideoSegment;  // chosen at start-up
    std::uint16_t cellOffset = 0;  // byte offset of the next direct store
};

}  // namespace selfdoc::state
