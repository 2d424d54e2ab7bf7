// The built-in ANSI terminal, with 256 colours.
#include "export/terminal_output.h"

#include <string>

namespace selfdoc::exporting {

// Takes the built-in capabilities and replaces their colour handling with indexed 256-colour
// sequences, so foreground 4 becomes ESC[38;5;4m. The last flag says that erased cells take the
// current background.
platform::terminal::Capabilities recordingTerminal() {
    platform::terminal::Capabilities caps = platform::terminal::builtInCapabilities();
    caps.colours = platform::terminal::ColourDepth::TwoHundredFiftySix;
    caps.foreground = [](int colour) { return "\x1B[38;5;" + std::to_string(colour) + "m"; };
    caps.background = [](int colour) { return "\x1B[48;5;" + std::to_string(colour) + "m"; };
    caps.backColourErase = true;
    return caps;
}

}  // namespace selfdoc::exporting
