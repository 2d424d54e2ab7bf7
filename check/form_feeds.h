// Under slides a form feed parts pages only on a line of its own; anywhere else it stays in
// the text and shows as its glyph, which the author did not mean.
#pragma once

#include <cstdint>
#include <span>

#include "check/finding.h"

namespace selfdoc::check {

// file: the bytes as read; text: the code page 437 bytes imported from them, line for line.
Findings checkFormFeeds(std::span<const std::uint8_t> file, std::span<const std::uint8_t> text);

}  // namespace selfdoc::check
