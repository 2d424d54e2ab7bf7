// Laying out text as a document image: CR LF line ends, the line-start table, the title.
#include "image/build_image.h"

#include <algorithm>

namespace selfdoc::image {

std::vector<std::uint8_t> withCrLfLineEnds(std::span<const std::uint8_t> text) {
    std::vector<std::uint8_t> out;
    // Room for one added byte in every 16, and for the CR LF of an unended last line; text with
    // more line ends than that only makes the vector grow again.
    out.reserve(text.size() + text.size() / 16 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t byte = text[i];
        if (byte == '\r' || byte == '\n') {
            out.push_back('\r');
            out.push_back('\n');
            // CR LF is taken as one end, but LF CR as two, so "a\n\rb" becomes three lines with an
            // empty one between.
            if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out.push_back(byte);
        }
    }
    if (!out.empty() && out.back() != '\n') {
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

namespace {

// Needs text already ended by CR LF. The last entry is the end of the text, so there is one entry
// more than lines: "ab\r\n" gives 1768h and 176Ch, an empty text just 1768h.
std::vector<std::uint16_t> lineStartsOf(const std::vector<std::uint8_t>& text) {
    std::vector<std::uint16_t> starts{textStart};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            starts.push_back(static_cast<std::uint16_t>(textStart + i + 1));
        }
    }
    return starts;
}

std::string sizeRefusal(std::size_t textBytes, std::size_t lines) {
    const std::size_t needed = textBytes + 2 * (lines + 1);
    return "the text is too large: " + std::to_string(textBytes) + " bytes in " +
           std::to_string(lines) + " lines need " + std::to_string(needed) +
           " bytes with their line table, and a document holds at most " +
           std::to_string(textAndTableLimit);
}

}  // namespace

Result<HeaderLine> headerLineFor(std::span<const std::uint8_t> title) {
    constexpr std::size_t headerWidth = 80;
    if (title.size() > headerWidth) {
        return fail("the title is " + std::to_string(title.size()) +
                    " characters wide, and the header holds 80");
    }
    HeaderLine header{};
    // An odd remainder goes to the right: 5 characters start at cell 37 and leave 38 cells after
    // them.
    std::copy(title.begin(), title.end(),
              header.begin() + static_cast<std::ptrdiff_t>((headerWidth - title.size()) / 2));
    return header;
}

Result<DocumentImage> buildImage(std::span<const std::uint8_t> text,
                                 std::span<const std::uint8_t> title) {
    const auto header = headerLineFor(title);
    if (!header) {
        return fail(header.error());
    }
    std::vector<std::uint8_t> lines = withCrLfLineEnds(text);
    const auto lineCount = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    // Checked before the table is made, since its 16-bit places would wrap in a larger text. One
    // line fits up to 59540 bytes, its CR LF included, plus 4 for two entries.
    if (lines.size() + 2 * (lineCount + 1) > textAndTableLimit) {
        return fail(sizeRefusal(lines.size(), lineCount));
    }
    DocumentImage image;
    // The table is read from lines, so it comes before the move that empties them.
    image.lineStarts = lineStartsOf(lines);
    image.text = std::move(lines);
    image.headerLine = *header;
    return image;
}

}  // namespace selfdoc::image
