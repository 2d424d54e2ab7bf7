// The text screen as the colour adapter shows it: one palette index (0 to 15) a pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cell_screen.h"

namespace selfdoc::exporting {

// The colours a cell shows. The attribute's top bit makes the cell blink; a picture shows it
// as it stands between blinks, the character in its colour on the background of bits 4 to 6.
struct CellColours {
    int foreground = 7;
    int background = 0;
};
CellColours coloursOf(std::uint8_t attribute);

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row, palette indices
    friend bool operator==(const Raster&, const Raster&) = default;
};

// Every cell drawn in the font, each pixel scale x scale pixels (scale from 1).
Raster rasterize(const platform::CellScreen& screen, int scale);

}  // namespace selfdoc::exporting
