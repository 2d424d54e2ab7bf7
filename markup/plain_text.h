// The document as plain text, for a reader whose output is no terminal: each line in full,
// its codes removed, as UTF-8 with LF line ends.
#pragma once

#include <string>

#include "image/document_image.h"

namespace selfdoc::markup {

// Hidden characters ("~/O" up to "~/N", across lines) keep their columns as spaces; spaces
// at the end of a line are dropped. No command acts, and labels and waits are ignored.
std::string plainText(const image::DocumentImage& document);

}  // namespace selfdoc::markup
