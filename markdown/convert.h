// Markdown into the document's markup text: the title, sections on screens of their own with
// F1 to F10 labels and a contents screen, reflowed paragraphs, lists, tables, quotes and code
// in the colours of markdown/palette.h, every tilde escaped; with a map from each converted
// line back to the Markdown file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "markdown/diagnostic.h"
#include "markdown/line_map.h"
#include "platform/result.h"

namespace selfdoc::markdown {

struct ConvertOptions {
    bool slides = false;        // a thematic break starts a new screen rather than a rule
    bool transliterate = true;  // characters the code page lacks become their near forms
};

struct ConvertedDocument {
    std::vector<std::uint8_t> text;   // code page 437, CR LF lines, whole screens
    std::vector<std::uint8_t> title;  // the first level-1 heading; empty when there is none
    LineMap lines;                    // each line of text to its place in the file
    Diagnostics diagnostics;          // by place
    // The work done, in steps (bytes read to find places, containers looked through): what
    // tests hold in proportion to the file's size.
    std::size_t steps = 0;
};

// Refuses a file that is not UTF-8; everything else converts, with its findings.
Result<ConvertedDocument> convertMarkdown(std::span<const std::uint8_t> source,
                                          const ConvertOptions& options);

}  // namespace selfdoc::markdown
