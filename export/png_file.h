// A picture as a PNG file: 4-bit palette of the PC's sixteen colours.
#pragma once

#include <cstdint>
#include <vector>

#include "export/raster.h"
#include "platform/result.h"

namespace selfdoc::exporting {

Result<std::vector<std::uint8_t>> pngOf(const Raster& raster);

}  // namespace selfdoc::exporting
