// The loaders of packed files, from arbitrary bytes: the legacy DOS layout, and the trailer
// and payload of a self-displaying executable. Each gives an image that keeps every
// invariant, or a refusal that says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image/legacy_layout.h"
#include "image/packed_executable.h"

using namespace selfdoc::image;

namespace {

void expectSound(const selfdoc::Result<DocumentImage>& result) {
    if (result ? findInvariantFault(*result).has_value() : result.error().message.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // A file of the layout is a DOS program too; neither question reads past the bytes.
    if (hasLegacyLayoutHeader(bytes) && !hasDosProgramHeader(bytes)) {
        std::abort();
    }
    expectSound(readLegacyImage(bytes));
    if (size >= trailerSize) {
        if (const auto trailer = readTrailer(bytes.last(trailerSize))) {
            const std::size_t offset = std::min<std::size_t>(trailer->payloadOffset, size);
            const std::size_t length = std::min<std::size_t>(trailer->payloadLength, size - offset);
            expectSound(readPayload(*trailer, size, bytes.subspan(offset, length)));
        }
    }
    return 0;
}
