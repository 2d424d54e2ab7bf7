// A screen as SVG: each run of cells of one background a rectangle, each run of one colour
// text in a monospaced font, so that the picture is sharp at any size and its text can be
// searched and selected.
#pragma once

#include <string>

#include "platform/cell_screen.h"

namespace selfdoc::exporting {

std::string svgOf(const platform::CellScreen& screen, int scale);

}  // namespace selfdoc::exporting
