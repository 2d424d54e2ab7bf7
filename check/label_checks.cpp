// Listing the label markers in the order the function keys reach them, and unmatched digits.
#include "check/label_checks.h"

#include <algorithm>
#include <array>

#include "check/line_walk.h"
#include "platform/cp437.h"
#include "prompts/search.h"

namespace selfdoc::check {
namespace {

// "~", "#" and the label byte.
constexpr std::size_t markerLength = 3;

// The number of the function key for a label: "1" to "9" give 1 to 9 and "0" gives 10. Zero means
// that no key reaches it, which callers use as the test for a digit.
int keyOf(std::uint8_t label) {
    if (label < '0' || label > '9') {
        return 0;
    }
    return label == '0' ? 10 : label - '0';
}

// Collects one label's markers in text order; their rank and total stay 0 until putInKeyOrder sets
// them.
std::vector<LabelMarker> markersOf(const image::DocumentImage& document, std::uint8_t label) {
    std::vector<LabelMarker> markers;
    for (int line = 0; line < document.lineCount(); ++line) {
        const std::size_t start = document.lineStart(line);
        std::size_t from = start;
        while (const auto stop = prompts::scanLineForLabel(document.text, from, label)) {
            // The scan stops just past the marker. For a line starting at 100 with a marker at
            // 104, it stops at 107 and the offset is 107 - 3 - 100 = 4.
            markers.push_back({line, *stop - markerLength - start, label, keyOf(label), 0, 0});
            from = *stop;
        }
    }
    return markers;
}

// A jump from the top starts one byte into line 0, so a marker at its very start is reached
// only by the walk's last lap.
void putInKeyOrder(std::vector<LabelMarker>& markers) {
    if (!markers.empty() && markers.front().line == 0 && markers.front().offset == 0) {
        std::rotate(markers.begin(), markers.begin() + 1, markers.end());
    }
    for (std::size_t i = 0; i < markers.size(); ++i) {
        markers[i].rank = static_cast<int>(i) + 1;
        markers[i].markersOfLabel = static_cast<int>(markers.size());
    }
}

// A line end as label is put in words, since its glyph would not tell the author what happened.
std::string labelText(std::uint8_t label) {
    if (label == '\r' || label == '\n') {
        return "the line end";
    }
    return "\"" + platform::cp437::glyphUtf8(label) + "\"";
}

// The bytes that follow a "~#" somewhere: the only labels any marker can carry.
std::array<bool, 256> labelsPresent(const image::DocumentImage& document) {
    // One pass over the text spares a full scan for every byte that follows no "~#". A byte found
    // here is only a candidate: markersOf decides whether it really makes a marker.
    std::array<bool, 256> present{};
    const auto& text = document.text;
    // Written as i + 2 < size, because size - 2 would wrap around for a text shorter than two
    // bytes.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] == '~' && text[i + 1] == '#') {
            present[text[i + 2]] = true;
        }
    }
    return present;
}

}  // namespace

// The digits come first, "1" to "9" and then "0", each group in the order its key visits the
// markers. Labels without a key follow by place, since no key gives them an order.
std::vector<LabelMarker> listLabels(const image::DocumentImage& document) {
    const std::array<bool, 256> present = labelsPresent(document);
    std::vector<LabelMarker> all;
    constexpr std::string_view keyOrder = "1234567890";
    for (const char label : keyOrder) {
        auto markers = markersOf(document, static_cast<std::uint8_t>(label));
        putInKeyOrder(markers);
        all.insert(all.end(), markers.begin(), markers.end());
    }
    std::vector<LabelMarker> others;
    // An int, because a byte counter would wrap from 255 to 0 and never end the loop.
    for (int label = 0; label < 256; ++label) {
        if (present[static_cast<std::size_t>(label)] &&
            keyOf(static_cast<std::uint8_t>(label)) == 0) {
            auto markers = markersOf(document, static_cast<std::uint8_t>(label));
            // Ranks are set within each label before the groups are merged, and the sort by place
            // below leaves them as they are.
            putInKeyOrder(markers);
            others.insert(others.end(), markers.begin(), markers.end());
        }
    }
    std::sort(others.begin(), others.end(), [](const LabelMarker& a, const LabelMarker& b) {
        return a.line != b.line ? a.line < b.line : a.offset < b.offset;
    });
    all.insert(all.end(), others.begin(), others.end());
    return all;
}

// Goes over all markers first and fills marked, so that the walk over the lines can judge a jump
// to a label that is marked only further down.
Findings checkLabels(const image::DocumentImage& document) {
    Findings findings;
    const std::vector<LabelMarker> markers = listLabels(document);
    std::array<bool, 256> marked{};
    for (const LabelMarker& marker : markers) {
        marked[marker.label] = true;
        if (marker.functionKey == 0) {
            findings.push_back({Severity::Warning, marker.line + 1,
                                static_cast<int>(marker.offset) + 1,
                                "the label " + labelText(marker.label) +
                                    " can be reached by no key and no command: labels are "
                                    "\"0\" to \"9\"",
                                "unreachable-label"});
        }
    }
    // Token positions are offsets into the whole text, so the line's start is taken off before 1
    // is added for the column.
    const std::span<const std::uint8_t> text(document.text);
    for (int line = 0; line < document.lineCount(); ++line) {
        const std::size_t start = document.lineStart(line);
        for (const WalkedToken& walked : walkLine(text, start).tokens) {
            const image::Token& token = walked.token;
            if (token.kind == image::TokenKind::Label &&
                (token.value == '\r' || token.value == '\n')) {
                findings.push_back({Severity::Warning, line + 1,
                                    static_cast<int>(token.begin - start) + 1,
                                    "\"~#\" at the end of a line takes the line end as its label, "
                                    "which no key and no command can reach",
                                    "unreachable-label"});
            }
            // Only commands whose value is a digit are jumps to labels; keyOf gives 0 for the
            // others, which are passed over. A "~/3" is reported when no marker carries "3", once
            // for each place it stands.
            if (token.kind == image::TokenKind::Command && keyOf(token.value) != 0 &&
                !marked[token.value]) {
                findings.push_back(
                    {Severity::Warning, line + 1, static_cast<int>(token.begin - start) + 1,
                     "\"~/" + std::string(1, static_cast<char>(token.value)) +
                         "\" jumps to the label " + labelText(token.value) + ", which no \"~#" +
                         std::string(1, static_cast<char>(token.value)) +
                         "\" marks: the view stays where it is",
                     "missing-label"});
            }
        }
    }
    return findings;
}

}  // namespace selfdoc::check
