// Checking a document as the author packs it: the text imported as pack imports it (with its
// characters the code page lacks, its replacements and its slides), the image built, and
// every check run on it. Pack and check both come through here, so they agree.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "check/exploration.h"
#include "check/finding.h"
#include "check/label_checks.h"
#include "image/document_image.h"
#include "image/text_import.h"

namespace selfdoc::check {

inline constexpr std::size_t unmappableShown = 50;

struct CheckOptions {
    image::TextEncoding encoding = image::TextEncoding::Auto;
    bool keepTabs = false;
    bool transliterate = false;
    bool slides = false;  // form-feed lines part pages, each padded to whole screens
    bool run = true;      // run the document on the emulated machine as well
    ExplorationLimits runLimits;
};

struct CheckedDocument {
    std::optional<image::DocumentImage> image;  // none when the text cannot be packed
    Findings findings;                          // by line and column, lines of the input
    std::vector<LabelMarker> labels;            // in the order the keys reach them
};

// A text file's bytes, with the title pack gives it.
CheckedDocument checkText(std::span<const std::uint8_t> file, std::span<const std::uint8_t> title,
                          const CheckOptions& options);

// A document already packed.
CheckedDocument checkImage(image::DocumentImage document, const CheckOptions& options);

bool hasErrors(const Findings& findings);
bool hasWarnings(const Findings& findings);

}  // namespace selfdoc::check
