// Finding a place in the text: label markers for the function keys, and the search string.
// Each operation moves the view or leaves it; found or not, nothing is reported. The
// viewer redraws afterwards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "image/document_image.h"
#include "platform/machine.h"
#include "screen/text_screen.h"
#include "state/viewer_state.h"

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
                 const state::PromptField& searchString, std::uint16_t searchLength);

inline constexpr std::size_t labelMarkerSize = 3;  // "~", "#" and the label character

// Every line's first marker of every label, as a scan from the line's start finds it, made
// in one pass over the text: a function key then looks its label up instead of walking the
// whole text again, which a check that presses F1 to F10 on every screen would do.
class LabelIndex {
  public:
    explicit LabelIndex(const image::DocumentImage& image);

    // The first line after the line (any line when it is before the first) whose scan from
    // its start finds the label.
    std::optional<LineHit> firstAfter(std::uint8_t label, int line) const;

  private:
    std::vector<LineHit> hits_;  // by label, then by line
    // The hits of label L are hits_[firstOfLabel_[L]] up to hits_[firstOfLabel_[L + 1]].
    std::array<std::uint32_t, 257> firstOfLabel_{};
};

// From one past the view's first column in the top line: the view moves to the marker. The
// walk over the lines, which the index must always agree with.
void jumpToLabel(const image::DocumentImage& image, state::ViewState& view, std::uint8_t label);
// The same jump with the index of the image's labels.
void jumpToLabel(const image::DocumentImage& image, const LabelIndex& labels,
                 state::ViewState& view, std::uint8_t label);
// Asks for the search string on the status row; true when a search is to start (Enter on a
// field that is not empty).
platform::KeyResult<bool> findText(platform::Machine& machine, screen::TextScreen& screen,
                                   std::uint8_t& insertMode, state::PromptField& searchString);
// Measures and folds the search string, then moves the view to the next line that holds it.
void startTextSearch(const image::DocumentImage& image, state::ViewState& view,
                     state::PromptField& searchString, std::uint16_t& searchLength);
// The next match from the line after the top line, with the string as it stands.
void continueFind(const image::DocumentImage& image, state::ViewState& view,
                  const state::PromptField& searchString, std::uint16_t searchLength);

}  // namespace selfdoc::prompts
