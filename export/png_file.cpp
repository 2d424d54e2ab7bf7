// The PNG through libpng's simplified writer, which needs no jumps out of its callbacks.
#include "export/png_file.h"

#include <png.h>

#include <array>

#include "platform/pc_palette.h"

namespace selfdoc::exporting {
namespace {

// Must agree with the number of entries given to libpng, which reads three bytes for each from the
// table.
constexpr std::size_t paletteSize = 16;
using PaletteBytes = std::array<png_byte, paletteSize * 3>;

// Red, green, blue for each colour in palette order, the layout of PNG_FORMAT_RGB_COLORMAP: colour
// 2 takes bytes 6 to 8.
PaletteBytes paletteBytes() {
    PaletteBytes bytes{};
    for (std::size_t index = 0; index < platform::pcPalette.size(); ++index) {
        const platform::RgbColour& colour = platform::pcPalette[index];
        bytes[index * 3] = static_cast<png_byte>(colour.red);
        bytes[index * 3 + 1] = static_cast<png_byte>(colour.green);
        bytes[index * 3 + 2] = static_cast<png_byte>(colour.blue);
    }
    return bytes;
}

}  // namespace

// Writes in two passes: the first only measures, the second fills a buffer of that size. With 16
// map entries libpng stores four bits a pixel, though the raster holds a byte for each.
Result<std::vector<std::uint8_t>> pngOf(const Raster& raster) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(raster.width);
    image.height = static_cast<png_uint_32>(raster.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    const PaletteBytes palette = paletteBytes();
    png_alloc_size_t size = 0;
    // This is a libpng macro that takes the addresses itself, so image and size are passed plain
    // here but with & in the call below. The row stride is the width, as rows follow each other
    // without padding.
    if (png_image_write_get_memory_size(image, size, 0, raster.pixels.data(), raster.width,
                                        palette.data()) == 0) {
        const std::string message = image.message;
        png_image_free(&image);
        return fail("cannot make the PNG: " + message);
    }
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, raster.pixels.data(),
                                  raster.width, palette.data()) == 0) {
        const std::string message = image.message;
        png_image_free(&image);
        return fail("cannot make the PNG: " + message);
    }
    // The write sets size to the bytes it stored, so the vector ends where the PNG does.
    bytes.resize(size);
    return bytes;
}

}  // namespace selfdoc::exporting
