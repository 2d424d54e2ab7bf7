// The font's glyphs, converted from the PCF file when the program is built.
#include "export/screen_font.h"

#include <array>

namespace selfdoc::exporting {
namespace {

constexpr std::array<std::uint8_t, std::size_t{256}* glyphHeight> glyphs = {
#include "screen_font.inc"
};

}  // namespace

std::span<const std::uint8_t, glyphHeight> glyphRows(std::uint8_t character) {
    return std::span<const std::uint8_t, glyphHeight>(
        glyphs.data() + static_cast<std::size_t>(character) * glyphHeight, glyphHeight);
}

}  // namespace selfdoc::exporting
