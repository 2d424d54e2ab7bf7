// The terminal a recording is made for and its text files are shown on: ANSI sequences with
// the 256-colour palette, as xterm and the asciinema player take them.
#pragma once

#include "platform/terminal/capabilities.h"

namespace selfdoc::exporting {

platform::terminal::Capabilities recordingTerminal();

// The terminal type a recording names.
inline constexpr const char* recordingTerminalType = "xterm-256color";

}  // namespace selfdoc::exporting
