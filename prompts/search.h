// Finding a place in the text: label markers for the function keys, and the search string.
// Every operation ends in a full redraw; found or not, nothing is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "viewer/viewer_state.h"

namespace selfdoc::prompts {

struct LineHit {
    int line = 0;
    std::size_t stop = 0;  // text position where the scan stopped
};

// Scans a line from a text position to its CR; gives the position where the scan succeeded.
using LineScan = std::function<std::optional<std::size_t>(std::size_t from)>;

// Line s from offset p, then the lines after it, then around from line 0 to line s again,
// now from its start. The first scan that succeeds ends the walk.
std::optional<LineHit> walkLines(const image::DocumentImage& image, int startLine,
                                 std::size_t startOffset, const LineScan& scan);

// "~#" and the label from the position on, "~~" being an escaped tilde; gives the position
// just after the label character.
std::optional<std::size_t> scanLineForLabel(const std::vector<std::uint8_t>& text, std::size_t from,
                                            std::uint8_t label);

// Whether the line holds the search string from the position on: cell 0 as its first
// character, searchLength characters in all, letters a to z folded to capitals.
bool matchInLine(const std::vector<std::uint8_t>& text, std::size_t from,
                 const PromptField& searchString, std::uint16_t searchLength);

void jumpToLabel(viewer::Viewer& viewer, std::uint8_t label);
void findText(viewer::Viewer& viewer);
void startTextSearch(viewer::Viewer& viewer);
void continueFind(viewer::Viewer& viewer);

// Writes a prompt text on row 24 by teletype, from column 0 up to its end.
void writePromptText(viewer::Viewer& viewer, std::string_view prompt);

}  // namespace selfdoc::prompts
