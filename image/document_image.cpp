// The image's invariants, checked and named when one is broken.
#include "image/document_image.h"

#include <string>

namespace selfdoc::image {
namespace {

std::optional<std::string> findSizeFault(const DocumentImage& image) {
    // A table entry takes two bytes. The sum is kept in std::size_t, so a text over 64 KB is
    // counted in full, not wrapped as textLength() would.
    const std::size_t needed = image.text.size() + 2 * image.lineStarts.size();
    if (needed > textAndTableLimit) {
        return "text and line table take " + std::to_string(needed) + " bytes, more than the " +
               std::to_string(textAndTableLimit) + " a document can hold";
    }
    return std::nullopt;
}

std::optional<std::string> findTableFault(const DocumentImage& image) {
    // The empty test comes first because front() here and back() below need at least one entry.
    if (image.lineStarts.empty() || image.lineStarts.front() != textStart) {
        return std::string("the line table does not start at the text");
    }
    for (std::size_t i = 1; i < image.lineStarts.size(); ++i) {
        if (image.lineStarts[i] <= image.lineStarts[i - 1]) {
            return "line start " + std::to_string(i) + " does not come after the one before it";
        }
    }
    // The last entry marks the end of the text and begins no line, so an empty text has the single
    // entry 1768h and a lineCount() of 0.
    if (image.lineStarts.back() != textStart + image.text.size()) {
        return std::string("the line table does not end at the end of the text");
    }
    return std::nullopt;
}

// Every line is the bytes from its start to a CR LF that ends just before the next start.
std::optional<std::string> findLineFault(const DocumentImage& image) {
    for (int line = 0; line < image.lineCount(); ++line) {
        const std::size_t begin = image.lineStart(line);
        const std::size_t end = image.lineStart(line + 1);
        // The length test must come first: in a line of one byte, end - 2 would lie before the
        // line, and for the first line before the text itself.
        if (end - begin < 2 || image.text[end - 2] != '\r' || image.text[end - 1] != '\n') {
            return "line " + std::to_string(line + 1) + " does not end with CR LF";
        }
        for (std::size_t p = begin; p < end - 2; ++p) {
            if (image.text[p] == '\r' || image.text[p] == '\n') {
                return "line " + std::to_string(line + 1) + " holds a CR or LF before its end";
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// The table is checked before the lines because findLineFault indexes the text with its entries:
// starting at textStart, rising and ending at the text's end, they keep each index within the
// text.
std::optional<std::string> findInvariantFault(const DocumentImage& image) {
    if (auto fault = findSizeFault(image)) {
        return fault;
    }
    if (auto fault = findTableFault(image)) {
        return fault;
    }
    return findLineFault(image);
}

}  // namespace selfdoc::image
