// A screen as PNG, decoded again: every pixel of every cell is the font's glyph in the PC's
// colours.
#include <gtest/gtest.h>
#include <png.h>

#include "export/export_support.h"
#include "export/png_file.h"
#include "export/raster.h"
#include "export/screen_font.h"
#include "platform/pc_palette.h"

namespace selfdoc::testing {
namespace {

// Three bytes a pixel, row after row with no padding between rows.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Uses libpng's simplified reading, whose steps depend on each other: the version is set before
// the header is read, the header gives the width and height, and the format has to be chosen
// before PNG_IMAGE_SIZE can tell how many bytes the pixels need.
Decoded decodePng(const std::vector<std::uint8_t>& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0);
    image.format = PNG_FORMAT_RGB;
    Decoded decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr), 0);
    return decoded;
}

void expectCellsDrawn(const platform::CellScreen& screen, int scale) {
    const auto png = exporting::pngOf(exporting::rasterize(screen, scale));
    ASSERT_TRUE(png);
    const Decoded decoded = decodePng(*png);
    ASSERT_EQ(decoded.width, 640 * scale);
    ASSERT_EQ(decoded.height, 400 * scale);
    // Differences are counted and reported once. At scale 1 there are 640 * 400 = 256000 pixels,
    // and a check for each could bury the result in messages.
    int wrong = 0;
    for (int row = 0; row < platform::screenRows; ++row) {
        for (int column = 0; column < platform::screenColumns; ++column) {
            const platform::Cell& cell = screen.at(row, column);
            const auto glyph = exporting::glyphRows(cell.character);
            for (int y = 0; y < 16 * scale; ++y) {
                for (int x = 0; x < 8 * scale; ++x) {
                    // A glyph row is one byte with its leftmost pixel in the highest bit, and each
                    // font pixel becomes a square of scale by scale. At scale 2, x = 5 belongs to
                    // font column 2, tested with 0x80 >> 2 = 0x20.
                    const bool ink =
                        (glyph[static_cast<std::size_t>(y / scale)] & (0x80 >> (x / scale))) != 0;
                    // Blink shows its steady state: the background has three bits.
                    const int colour = ink ? cell.attribute & 0x0F : (cell.attribute >> 4) & 0x07;
                    // Attribute 0xCE, for example, gives colour 14 for the ink and 4 for the
                    // ground.
                    const platform::RgbColour expected =
                        platform::pcPalette[static_cast<std::size_t>(colour)];
                    // At scale 1, row 1, column 2, y = 3 and x = 4 give pixel (16 + 3) * 640 + 16
                    // + 4 = 12180, so its red byte is at 36540.
                    const std::size_t at =
                        3 * (static_cast<std::size_t>((row * 16 * scale + y) * decoded.width) +
                             static_cast<std::size_t>(column * 8 * scale + x));
                    if (decoded.rgb[at] != expected.red || decoded.rgb[at + 1] != expected.green ||
                        decoded.rgb[at + 2] != expected.blue) {
                        ++wrong;
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels that differ at scale " << scale;
}

TEST(ExportPng, EveryPixelIsTheGlyphInThePaletteColoursAtEachScale) {
    platform::CellScreen screen = firstScreenOf(
        "~1E\xC9\xCD\xCD\xBB Colours~4A red~70 grey~0F\xB0\xB1\xB2\xDB\n~9Cblinking~1F plain\n");
    screen.setCursor({5, 10});
    screen.writeCharacter('B', 0xCE, 3);  // blinking yellow on red
    // Scale 3 shows that the enlarging isn't tied to powers of two.
    for (const int scale : {1, 2, 3}) {
        expectCellsDrawn(screen, scale);
    }
}

TEST(ExportPng, TheFontIsCodePage437s) {
    // Copies the rows into a vector, which can be compared with an expected one and printed when
    // they differ.
    const auto glyph = [](std::uint8_t c) {
        const auto rows = exporting::glyphRows(c);
        return std::vector<std::uint8_t>(rows.begin(), rows.end());
    };
    EXPECT_EQ(glyph(0xDB), std::vector<std::uint8_t>(16, 0xFF)) << "full block";
    EXPECT_EQ(glyph(' '), std::vector<std::uint8_t>(16, 0x00));
    // A header's unused cells hold 00h: blank on a PC, and so in the picture.
    EXPECT_EQ(glyph(0x00), std::vector<std::uint8_t>(16, 0x00)) << "00h";
    EXPECT_EQ(glyph(0xFF), std::vector<std::uint8_t>(16, 0x00)) << "FFh";
    EXPECT_EQ(glyph(0xB0) == glyph(0xB2), false) << "light and dark shade";
    // The double line's corner reaches the cell's right and bottom edges.
    EXPECT_NE(glyph(0xC9)[15], 0);
    // The corner opens to the right and downwards, so its top row has no ink.
    EXPECT_EQ(glyph(0xC9)[0], 0);
    // The printable ASCII characters without the space, which is blank by right. The counter is an
    // int and is narrowed only for the call.
    for (int c = '!'; c <= '~'; ++c) {
        EXPECT_NE(glyph(static_cast<std::uint8_t>(c)), std::vector<std::uint8_t>(16, 0))
            << "no glyph for " << static_cast<char>(c);
    }
}

}  // namespace
}  // namespace selfdoc::testing
