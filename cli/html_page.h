// The document as one web page: the web viewer's template with the document's payload and
// trailer (the same bytes a self-displaying executable carries after its program) in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "image/document_image.h"
#include "platform/cell_screen.h"
#include "platform/result.h"

namespace selfdoc::cli {

// The title the header row shows, as UTF-8 without the blanks around it.
std::string headerTitle(const image::DocumentImage& document);

// The page for the document; refused when the template is not a selfdoc page template (or
// is empty: a program built without the web viewer). The page also carries how its screen
// draws (the glyph of every byte, the sixteen colours) and, when given, the screen its viewer
// shows first, which the page draws as soon as it is read, before its viewer has started.
Result<std::string> htmlPage(const image::DocumentImage& document, std::string_view pageTemplate,
                             const std::optional<platform::CellScreen>& firstScreen);

// Whether the bytes are a page that htmlPage made, whole or damaged: an HTML document (in
// which the document's script element is markup, never quoted text) with that element at the
// start of a line, where htmlPage puts it.
bool isHtmlPage(std::string_view bytes);

// The document in the text of a page's document element: base64 of the payload and trailer
// (platform/base64.h says which texts are taken), checked as a packed executable's is. The
// page's own program reads its document with this too, so both readers agree.
Result<image::DocumentImage> readPageDocument(std::string_view text);

// The document that a page made by htmlPage carries.
Result<image::DocumentImage> readHtmlPage(std::string_view page);

}  // namespace selfdoc::cli
