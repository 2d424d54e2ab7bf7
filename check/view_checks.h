// The checks of what the reader sees, read from the document without running it: a document
// that ends before the reader can press a key, text in the colour of its background, lines
// past what the Row field and the line-number prompt can name, and codes that a sideways
// scroll cuts so that their rest shows as text.
#pragma once

#include "check/finding.h"
#include "image/document_image.h"

namespace selfdoc::check {

// The Row field and the line-number prompt hold four digits.
inline constexpr int largestLineNumber = 9999;

Findings checkView(const image::DocumentImage& document);

}  // namespace selfdoc::check
