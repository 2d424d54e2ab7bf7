// How a web page runs its viewer: the same options for the page's own program and for the
// first screen that "selfdoc pack --html" draws into the page, so that the two agree.
#pragma once

#include "viewer/viewer.h"

namespace selfdoc::cli {

// A page cannot start programs: the command screen names the command instead.
viewer::ViewerOptions pageViewerOptions();

}  // namespace selfdoc::cli
