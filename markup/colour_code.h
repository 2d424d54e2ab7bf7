// Colour codes: "~" and two hex digits set the text attribute.
#pragma once

#include <cstddef>
#include <cstdint>

#include "markup/code_scanner.h"
#include "viewer/viewer_state.h"

namespace selfdoc::markup {

// If the two bytes at position are hex digits, sets textAttribute from them and returns the
// position after them; otherwise changes nothing and returns position.
std::size_t applyColourCode(viewer::Viewer& viewer, std::size_t position);

}  // namespace selfdoc::markup
