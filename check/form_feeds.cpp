// Form feeds that part no pages, found line by line.
#include "check/form_feeds.h"

#include <algorithm>
#include <vector>

namespace selfdoc::check {
namespace {

constexpr std::uint8_t formFeed = 0x0C;

// The lines of bytes whose lines end in CR, LF or CR LF, without their ends.
std::vector<std::span<const std::uint8_t>> linesOf(std::span<const std::uint8_t> bytes) {
    std::vector<std::span<const std::uint8_t>> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.push_back(bytes.subspan(start, i - start));
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < bytes.size()) {
        lines.push_back(bytes.subspan(start));
    }
    return lines;
}

}  // namespace

// The glyph of byte 0Ch, "♀", imports as that byte too: a line is looked at only where the
// file itself holds a form feed, and the finding stands at the line's first 0Ch byte.
Findings checkFormFeeds(std::span<const std::uint8_t> file, std::span<const std::uint8_t> text) {
    Findings findings;
    const auto fileLines = linesOf(file);
    const auto textLines = linesOf(text);
    for (std::size_t line = 0; line < textLines.size() && line < fileLines.size(); ++line) {
        const std::span<const std::uint8_t> bytes = textLines[line];
        if (std::find(fileLines[line].begin(), fileLines[line].end(), formFeed) ==
                fileLines[line].end() ||
            (bytes.size() == 1 && bytes[0] == formFeed)) {
            continue;
        }
        const auto at = std::find(bytes.begin(), bytes.end(), formFeed);
        if (at == bytes.end()) {
            continue;
        }
        findings.push_back({Severity::Warning, static_cast<int>(line) + 1,
                            static_cast<int>(at - bytes.begin()) + 1,
                            "this form feed is not on a line of its own, so it parts no pages: "
                            "it stays in the text and shows as \"\xE2\x99\x80\"",
                            "stray-form-feed"});
    }
    return findings;
}

}  // namespace selfdoc::check
