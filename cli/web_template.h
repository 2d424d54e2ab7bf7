// The web viewer's page template, built with emscripten and put into the program at build
// time, so that "pack --html" needs no emscripten when it runs.
#pragma once

#include <string_view>

namespace selfdoc::cli {

// The template's text; empty when this program was built without the web viewer.
std::string_view webTemplate();

}  // namespace selfdoc::cli
