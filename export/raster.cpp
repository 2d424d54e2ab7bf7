// Drawing the cells in the font.
#include "export/raster.h"

#include "export/screen_font.h"

namespace selfdoc::exporting {

// 1Fh gives foreground 15 on background 1, and 9Fh gives the same, as the blink bit is masked off.
// Both results stay within 0 to 15, which the four-bit packing for the PDF relies on.
CellColours coloursOf(std::uint8_t attribute) {
    return {attribute & 0x0F, (attribute >> 4) & 0x07};
}

Raster rasterize(const platform::CellScreen& screen, int scale) {
    Raster raster;
    raster.width = platform::screenColumns * glyphWidth * scale;
    raster.height = platform::screenRows * glyphHeight * scale;
    raster.pixels.resize(static_cast<std::size_t>(raster.width) *
                         static_cast<std::size_t>(raster.height));
    for (int row = 0; row < platform::screenRows; ++row) {
        for (int column = 0; column < platform::screenColumns; ++column) {
            const platform::Cell& cell = screen.at(row, column);
            const CellColours colours = coloursOf(cell.attribute);
            const auto glyph = glyphRows(cell.character);
            for (int y = 0; y < glyphHeight * scale; ++y) {
                // Dividing by the scale repeats each glyph row: at scale 2, picture rows 6 and 7
                // both read glyph row 3.
                const std::uint8_t bits = glyph[static_cast<std::size_t>(y / scale)];
                const std::size_t start =
                    static_cast<std::size_t>((row * glyphHeight * scale + y)) *
                        static_cast<std::size_t>(raster.width) +
                    static_cast<std::size_t>(column * glyphWidth * scale);
                for (int x = 0; x < glyphWidth * scale; ++x) {
                    // Shifts the wanted pixel up to the high bit, so at scale 2, x of 4 or 5 tests
                    // bit 20h of the row.
                    const bool ink = ((bits << (x / scale)) & 0x80) != 0;
                    raster.pixels[start + static_cast<std::size_t>(x)] =
                        static_cast<std::uint8_t>(ink ? colours.foreground : colours.background);
                }
            }
        }
    }
    return raster;
}

}  // namespace selfdoc::exporting
