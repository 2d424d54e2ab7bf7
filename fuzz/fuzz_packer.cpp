// The packer's text path, from arbitrary bytes in each encoding: an image that keeps every
// invariant (checked by the loaders' own validation, and through a round trip of both file
// forms), or a refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image/legacy_layout.h"
#include "image/packed_executable.h"
#include "image/text_import.h"

using namespace selfdoc::image;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    ImportOptions options;
    options.encoding = static_cast<TextEncoding>(data[0] % 3);
    options.keepTabs = (data[0] & 0x10) != 0;
    options.slides = (data[0] & 0x40) != 0;
    options.unmappable = (data[0] & 0x20) != 0 ? Unmappable::Replace : Unmappable::Refuse;
    const std::span<const std::uint8_t> text(data + 1, size - 1);
    const auto imported = importText(text, options);
    if (!imported.has_value()) {
        return 0;
    }
    const auto built =
        buildImage(imported->text, text.first(std::min<std::size_t>(text.size(), 90)));
    if (!built) {
        if (built.error().message.empty()) {
            std::abort();
        }
        return 0;
    }
    if (findInvariantFault(*built)) {
        std::abort();
    }
    const auto legacy = readLegacyImage(writeLegacyImage(*built));
    if (!legacy || legacy->text != built->text) {
        std::abort();
    }
    const auto payload = packedPayload(*built, 0);
    const std::span<const std::uint8_t> packed(payload);
    const auto trailer = readTrailer(packed.last(trailerSize));
    const auto read =
        readPayload(*trailer, payload.size(), packed.first(payload.size() - trailerSize));
    if (!read || read->lineStarts != built->lineStarts) {
        std::abort();
    }
    return 0;
}
