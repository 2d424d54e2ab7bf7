// PC attributes to terminal colours at 256, 16 or 8 colours.
#include "platform/terminal/colour_map.h"

#include <array>
#include <limits>

namespace selfdoc::platform::terminal {
namespace {

constexpr std::array<int, 8> ansiOrder = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr RgbColour xterm256(int index) {
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    constexpr std::array<int, 6> levels = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return {levels[static_cast<std::size_t>(cube / 36)],
            levels[static_cast<std::size_t>(cube / 6 % 6)],
            levels[static_cast<std::size_t>(cube % 6)]};
}

// How light a colour looks, in the weights of television luma.
int lightness(RgbColour colour) {
    return 299 * colour.red + 587 * colour.green + 114 * colour.blue;
}

constexpr int distance(RgbColour a, RgbColour b) {
    const int r = a.red - b.red;
    const int g = a.green - b.green;
    const int bl = a.blue - b.blue;
    return r * r + g * g + bl * bl;
}

// Worked out by the compiler: the search of 240 colours for each of the 16 costs a
// measurable part of the start otherwise.
constexpr std::array<int, 16> nearestIndices = [] {
    std::array<int, 16> nearest{};
    for (std::size_t pc = 0; pc < nearest.size(); ++pc) {
        int bestDistance = std::numeric_limits<int>::max();
        for (int index = 16; index < 256; ++index) {
            const int d = distance(pcPalette[pc], xterm256(index));
            if (d < bestDistance) {
                nearest[pc] = index;
                bestDistance = d;
            }
        }
    }
    return nearest;
}();

}  // namespace

RgbColour pcColour(int index) {
    return pcPalette[static_cast<std::size_t>(index & 15)];
}

int nearest256(int pcIndex) {
    return nearestIndices[static_cast<std::size_t>(pcIndex & 15)];
}

int ansiOf(int pcIndex) {
    return ansiOrder[static_cast<std::size_t>(pcIndex & 7)] + (pcIndex & 8);
}

Rendition monochromeRendition(std::uint8_t attribute) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    return {.reverse = lightness(pcColour(background)) > lightness(pcColour(foreground)),
            .bold = (attribute & 0x08) != 0};
}

}  // namespace selfdoc::platform::terminal
