#include "markup/colour_code.h"

namespace selfdoc::markup {
namespace {

int hexValue(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        return byte - '0';
    }
    if (byte >= 'A' && byte <= 'F') {
        return byte - 'A' + 10;
    }
    return byte - 'a' + 10;
}

}  // namespace

bool isHexDigit(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F') ||
           (byte >= 'a' && byte <= 'f');
}

std::size_t applyColourCode(viewer::Viewer& viewer, std::size_t position) {
    const auto& text = viewer.image.text;
    if (!isHexDigit(text[position]) || !isHexDigit(text[position + 1])) {
        return position;
    }
    viewer.state.textAttribute =
        static_cast<std::uint8_t>(16 * hexValue(text[position]) + hexValue(text[position + 1]));
    return position + 2;
}

}  // namespace selfdoc::markup
