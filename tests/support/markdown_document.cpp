// Markdown into a scenario's document.
#include "support/markdown_document.h"

#include <stdexcept>

#include "image/build_image.h"
#include "markdown/convert.h"

namespace selfdoc::testing {

image::DocumentImage markdownDocumentOf(std::string_view markdown) {
    auto converted = markdown::convertMarkdown(
        {reinterpret_cast<const std::uint8_t*>(markdown.data()), markdown.size()}, {});
    if (!converted) {
        throw std::runtime_error(converted.error().message);
    }
    const std::vector<std::uint8_t> fallback{'T', 'e', 's', 't'};
    auto built =
        image::buildImage(converted->text, converted->title.empty() ? fallback : converted->title);
    if (!built) {
        throw std::runtime_error(built.error().message);
    }
    return std::move(*built);
}

}  // namespace selfdoc::testing
