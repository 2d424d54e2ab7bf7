// The document a viewer shows: its text, the table of line starts and the initial header
// line and text colour, as the packer lays them out.
//
// Places (the line-start entries, lineStartsAddress, textStart) are offsets in the one 64 KB
// segment the document was packed for, not positions in the text: the text position of a
// place is the place minus textStart.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/text_mode.h"

namespace selfdoc::image {

inline constexpr std::uint16_t textStart = 0x1768;
// The text and its table end within the 64 KB segment.
inline constexpr std::uint32_t segmentEnd = 0x10000;
// The most bytes that the text and its line-start table can take together.
inline constexpr std::uint32_t textAndTableLimit = segmentEnd - textStart;

struct DocumentImage {
    std::vector<std::uint8_t> text;
    std::vector<std::uint16_t> lineStarts;  // entry i: the place where line i begins
    std::array<std::uint8_t, 81> headerLine{};
    std::uint8_t textAttribute = platform::attribute::initialText;

    std::uint16_t textLength() const { return static_cast<std::uint16_t>(text.size()); }
    std::int16_t entryCount() const { return static_cast<std::int16_t>(lineStarts.size()); }
    std::uint16_t lineStartsAddress() const {
        return static_cast<std::uint16_t>(textStart + text.size());
    }
    int lineCount() const { return static_cast<int>(lineStarts.size()) - 1; }
    // Text position of the first byte of a line, 0 <= line < lineCount().
    std::size_t lineStart(int line) const {
        return lineStarts[static_cast<std::size_t>(line)] - textStart;
    }
};

// The first invariant the image breaks, in words; none when it keeps them all: the table
// starts at textStart, rises strictly and ends at textStart + textLength, every line ends
// with CR LF and holds no other CR or LF, and text and table lie within the segment.
std::optional<std::string> findInvariantFault(const DocumentImage& image);

}  // namespace selfdoc::image
