// Building a document image from text, as the packer does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/document_image.h"
#include "platform/result.h"

namespace selfdoc::image {

// Ends every line with CR LF: CR, LF and CR LF each end a line, and a last line without an
// end gets one. An empty text stays empty.
std::vector<std::uint8_t> withCrLfLineEnds(std::span<const std::uint8_t> text);

// The header line of a title (code page 437 bytes): the title centred, 00h in every other
// cell. Refuses a title wider than the header.
using HeaderLine = decltype(DocumentImage::headerLine);
Result<HeaderLine> headerLineFor(std::span<const std::uint8_t> title);

// Lays out text (code page 437 bytes, any line ends) with its line-start table, and the title
// centred in the header line with 00h in every other cell. Refuses a title wider than the
// header and a text too large for the segment.
Result<DocumentImage> buildImage(std::span<const std::uint8_t> text,
                                 std::span<const std::uint8_t> title);

}  // namespace selfdoc::image
