// A recording as an asciicast (version 2): a header line, then one line for each change of
// the screen with its time and what a terminal receives from the painter for it.
#pragma once

#include <string>

#include "export/screens.h"

namespace selfdoc::exporting {

std::string castOf(const Recording& recording);

}  // namespace selfdoc::exporting
