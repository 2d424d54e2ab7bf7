#include "markup/colour_code.h"

namespace selfdoc::markup {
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
