// Reading a colour code's two digits into the text attribute.
#include "markup/colour_code.h"

#include "image/code_scanner.h"

namespace selfdoc::markup {

std::size_t applyColourCode(const std::vector<std::uint8_t>& text, std::size_t position,
                            std::uint8_t& textAttribute) {
    if (!image::isHexDigit(text[position]) || !image::isHexDigit(text[position + 1])) {
        return position;
    }
    textAttribute = static_cast<std::uint8_t>(16 * image::hexValue(text[position]) +
                                              image::hexValue(text[position + 1]));
    return position + 2;
}

}  // namespace selfdoc::markup
