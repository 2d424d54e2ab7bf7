// Screens as a PDF, one page each: the screen's picture, with its text laid invisibly over
// it in a standard font so that it can be searched, selected and copied.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/result.h"

namespace selfdoc::exporting {

Result<std::vector<std::uint8_t>> pdfOf(std::span<const platform::CellScreen> screens, int scale);

}  // namespace selfdoc::exporting
