// Labels: the markers that F1 to F10 and the digit commands jump to, found the way the jump
// finds them, and the digit commands whose label no marker carries.
#pragma once

#include <cstdint>
#include <vector>

#include "check/finding.h"
#include "image/document_image.h"

namespace selfdoc::check {

struct LabelMarker {
    int line = 0;            // from 0
    std::size_t offset = 0;  // of its "~" in the line
    std::uint8_t label = 0;  // the label character
    int functionKey = 0;     // 1 to 10 for the digits, 0 when no key reaches it
    int rank = 0;            // from 1: how many presses of its key reach it from the top
    int markersOfLabel = 0;  // how many markers carry the label
};

// Every marker, in the order the keys reach them from the top of the document: F1 to F9,
// then F10 (label "0"), each key's markers in the order repeated presses reach them, then
// the markers of labels no key asks for.
std::vector<LabelMarker> listLabels(const image::DocumentImage& document);

// Digit commands whose label has no marker, and markers of labels no key or command asks for.
Findings checkLabels(const image::DocumentImage& document);

}  // namespace selfdoc::check
