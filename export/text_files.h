// A screen as text: plain UTF-8 rows, or rows with ANSI colour sequences for a terminal.
#pragma once

#include <string>

#include "platform/cell_screen.h"

namespace selfdoc::exporting {

// The 25 rows in UTF-8, each ended by a line feed, without the blanks that end a row.
std::string plainRows(const platform::CellScreen& screen);

// The 25 rows whole, each cell in its colours (the PC's as the nearest of 256), the colours
// reset at the end of every row.
std::string ansiRows(const platform::CellScreen& screen);

}  // namespace selfdoc::exporting
