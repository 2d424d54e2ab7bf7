// The legacy packed file: a DOS MZ executable whose one 64 KB segment holds the viewer's code
// and data at fixed places, the document text at file offset 16A8h and the line-start table
// as the last bytes of the file. Segment offset = file offset + C0h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/build_image.h"
#include "image/document_image.h"

namespace selfdoc::image {

// Reads a packed file; refuses, naming the fault, a file that is not one or whose document
// breaks an invariant. Never reads outside the bytes given.
Result<DocumentImage> readLegacyImage(std::span<const std::uint8_t> file);

// Writes an image that keeps its invariants in the legacy layout. The code regions hold no
// viewer: the entry code ends the program at once, so DOS starts the file harmlessly.
std::vector<std::uint8_t> writeLegacyImage(const DocumentImage& image);

}  // namespace selfdoc::image
