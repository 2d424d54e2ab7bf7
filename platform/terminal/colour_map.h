// The PC's sixteen text colours on a terminal: nearest 256-colour index, ANSI order, eight
// colours with bold standing in for the bright half, or no colours at all.
#pragma once

#include <cstdint>

#include "platform/pc_palette.h"

namespace selfdoc::platform::terminal {

using platform::RgbColour;

// The PC palette: 6 is brown, not dark yellow.
RgbColour pcColour(int index);

// The xterm 256-colour index nearest to a PC colour, from the colour cube and grey ramp (the
// first sixteen indices follow the terminal's theme, so they are not used).
int nearest256(int pcIndex);

// The ANSI colour number of a PC colour: the PC counts blue as 1, ANSI counts red as 1.
int ansiOf(int pcIndex);

// What a terminal without colours shows of an attribute. Dark text on a lighter ground (the
// header and status rows, the prompt fields) is reverse video, as a monochrome adapter shows
// it; a bright foreground is bold. Blink is the attribute's own bit in every depth.
struct Rendition {
    bool reverse = false;
    bool bold = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
};
Rendition monochromeRendition(std::uint8_t attribute);

}  // namespace selfdoc::platform::terminal
