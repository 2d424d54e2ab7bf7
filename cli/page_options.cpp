#include "cli/page_options.h"

namespace selfdoc::cli {

viewer::ViewerOptions pageViewerOptions() {
    viewer::ViewerOptions options;
    options.commands.allowed = false;
    options.commands.howToAllow =
        "A web page cannot run commands; the same document packed as a program can.";
    return options;
}

}  // namespace selfdoc::cli
