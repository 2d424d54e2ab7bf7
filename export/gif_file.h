// A recording as an animated GIF: the sixteen colours, each change of the screen a frame of
// the rectangle that changed, shown until the next change; the last for at least two
// seconds before the animation starts again.
#pragma once

#include <cstdint>
#include <vector>

#include "export/screens.h"
#include "platform/result.h"

namespace selfdoc::exporting {

Result<std::vector<std::uint8_t>> gifOf(const Recording& recording, int scale);

}  // namespace selfdoc::exporting
