// Whether two screens show the same: every cell and the cursor.
#pragma once

#include "platform/cell_screen.h"

namespace selfdoc::exporting {

bool sameScreen(const platform::CellScreen& a, const platform::CellScreen& b);

}  // namespace selfdoc::exporting
