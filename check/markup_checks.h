// The checks that read the document's codes without running it: codes the viewer never
// reads, texts too long for their row, commands and colours that are not what they seem,
// hidden text, wide lines, and the commands the document runs.
#pragma once

#include "check/finding.h"
#include "image/document_image.h"

namespace selfdoc::check {

Findings checkMarkup(const image::DocumentImage& document);

}  // namespace selfdoc::check
