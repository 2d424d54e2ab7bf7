// Markdown conversion from arbitrary bytes: a refusal that says why, or a text whose every
// byte a document can hold (nothing below 20h but its CR LF line ends), with a place in the
// map for each of its lines, that builds into an image or is refused as too large.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image/build_image.h"
#include "markdown/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    selfdoc::markdown::ConvertOptions options;
    options.slides = size > 0 && (data[0] & 1) != 0;
    const auto converted = selfdoc::markdown::convertMarkdown(bytes, options);
    if (!converted) {
        if (converted.error().message.empty()) {
            std::abort();
        }
        return 0;
    }
    std::size_t lines = 0;
    for (std::size_t i = 0; i < converted->text.size(); ++i) {
        const std::uint8_t byte = converted->text[i];
        if (byte == '\n') {
            ++lines;
        } else if ((byte < 0x20 && byte != '\r') || byte == 0x7F) {
            std::abort();
        }
    }
    if (lines != converted->lines.lineCount() || converted->title.size() > 80) {
        std::abort();
    }
    const auto built = selfdoc::image::buildImage(converted->text, converted->title);
    if (!built && built.error().message.empty()) {
        std::abort();
    }
    return 0;
}
