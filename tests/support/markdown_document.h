// Documents for scenarios written in Markdown, converted as pack converts them.
#pragma once

#include <string_view>

#include "image/document_image.h"

namespace selfdoc::testing {

// The converted document with its own title (the first level-1 heading, or "Test").
image::DocumentImage markdownDocumentOf(std::string_view markdown);

}  // namespace selfdoc::testing
