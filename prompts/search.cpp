// Walking the lines for a label marker or the search string, and the find prompt.
#include "prompts/search.h"

#include <algorithm>
#include <array>
#include <utility>

#include "image/viewer_texts.h"
#include "prompts/prompt_field.h"

namespace selfdoc::prompts {
namespace {

constexpr std::uint8_t carriageReturn = '\r';

std::uint8_t folded(std::uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 0x20) : byte;
}

// Bytes of the line before its CR.
std::size_t lineLength(const image::DocumentImage& image, int line) {
    return image.lineStart(line + 1) - 2 - image.lineStart(line);
}

std::optional<LineHit> scanFromStart(const image::DocumentImage& image, int line,
                                     const LineScan& scan) {
    if (const auto stop = scan(image.lineStart(line))) {
        return LineHit{line, *stop};
    }
    return std::nullopt;
}

// Offset 1 past the view's first column, as the first scans of F and the function keys
// begin.
std::size_t pastTheViewColumn(const state::ViewState& view) {
    return static_cast<std::uint16_t>(view.columnOffset) + std::size_t{1};
}

}  // namespace

std::optional<LineHit> walkLines(const image::DocumentImage& image, int startLine,
                                 std::size_t startOffset, const LineScan& scan) {
    const int lines = image.lineCount();
    const bool startIsLine = startLine >= 0 && startLine < lines;
    if (startIsLine && startOffset < lineLength(image, startLine)) {
        if (const auto stop = scan(image.lineStart(startLine) + startOffset)) {
            return LineHit{startLine, *stop};
        }
    }
    if (startIsLine) {
        for (int line = startLine + 1; line < lines; ++line) {
            if (auto hit = scanFromStart(image, line, scan)) {
                return hit;
            }
        }
    }
    for (int line = 0; line <= startLine && line < lines; ++line) {
        if (auto hit = scanFromStart(image, line, scan)) {
            return hit;
        }
    }
    return std::nullopt;
}

namespace {

// Walks the line from the place given to its CR, reading label markers as the viewer does:
// visit(label byte, place after it) for each, until it returns true; gives that place.
template <typename Visit>
std::optional<std::size_t> walkLabelMarkers(const std::vector<std::uint8_t>& text, std::size_t from,
                                            Visit visit) {
    enum class State { Text, AfterTilde, LabelPosition } state = State::Text;
    for (std::size_t p = from; text[p] != carriageReturn; ++p) {
        const std::uint8_t byte = text[p];
        switch (state) {
            case State::Text:
                state = byte == '~' ? State::AfterTilde : State::Text;
                break;
            case State::AfterTilde:
                state = byte == '#' ? State::LabelPosition : State::Text;
                break;
            case State::LabelPosition:
                if (visit(byte, p + 1)) {
                    return p + 1;
                }
                state = byte == '~' ? State::AfterTilde : State::Text;
                break;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> scanLineForLabel(const std::vector<std::uint8_t>& text, std::size_t from,
                                            std::uint8_t label) {
    return walkLabelMarkers(text, from,
                            [label](std::uint8_t byte, std::size_t) { return byte == label; });
}

bool matchInLine(const std::vector<std::uint8_t>& text, std::size_t from,
                 const state::PromptField& searchString, std::uint16_t searchLength) {
    const std::uint8_t first = searchString.cells[0];
    for (std::size_t candidate = from; text[candidate] != carriageReturn; ++candidate) {
        if (folded(text[candidate]) != first) {
            continue;
        }
        std::size_t k = 1;
        for (; k < searchLength; ++k) {
            const std::uint8_t byte = text[candidate + k];
            if (byte == carriageReturn) {
                return false;  // no later candidate of this line can fit either
            }
            if (folded(byte) != searchString.cells[k]) {
                break;
            }
        }
        if (k >= searchLength) {
            return true;
        }
    }
    return false;
}

namespace {

// The bytes in the label's place of every marker of the line, in the line's order, read as
// scanLineForLabel reads them from the line's start.
template <typename Visit>
void visitLabelPlaces(const std::vector<std::uint8_t>& text, std::size_t lineStart, Visit visit) {
    walkLabelMarkers(text, lineStart, [&](std::uint8_t label, std::size_t stop) {
        visit(label, stop);
        return false;
    });
}

// The view starts at the marker's "~", three bytes before where the scan stopped; neither
// coordinate is limited.
void moveToMarker(const image::DocumentImage& image, state::ViewState& view, const LineHit& hit) {
    view.topLine = static_cast<std::int16_t>(hit.line);
    view.columnOffset =
        static_cast<std::int16_t>(hit.stop - labelMarkerSize - image.lineStart(hit.line));
}

}  // namespace

// One pass gathers each line's first marker of each label in line order; a count of each
// label then places them by label, keeping that order.
LabelIndex::LabelIndex(const image::DocumentImage& image) {
    std::vector<std::pair<std::uint8_t, LineHit>> found;
    for (int line = 0; line < image.lineCount(); ++line) {
        std::array<bool, 256> seen{};
        visitLabelPlaces(image.text, image.lineStart(line),
                         [&](std::uint8_t label, std::size_t stop) {
                             if (!std::exchange(seen[label], true)) {
                                 found.push_back({label, {line, stop}});
                             }
                         });
    }
    for (const auto& [label, hit] : found) {
        ++firstOfLabel_[label + 1U];
    }
    for (std::size_t label = 1; label < firstOfLabel_.size(); ++label) {
        firstOfLabel_[label] += firstOfLabel_[label - 1];
    }
    hits_.resize(found.size());
    std::array<std::uint32_t, 256> next{};
    std::copy_n(firstOfLabel_.begin(), next.size(), next.begin());
    for (const auto& [label, hit] : found) {
        hits_[next[label]++] = hit;
    }
}

std::optional<LineHit> LabelIndex::firstAfter(std::uint8_t label, int line) const {
    const auto begin = hits_.begin() + firstOfLabel_[label];
    const auto end = hits_.begin() + firstOfLabel_[label + 1U];
    const auto next =
        std::partition_point(begin, end, [line](const LineHit& hit) { return hit.line <= line; });
    if (next == end) {
        return std::nullopt;
    }
    return *next;
}

void jumpToLabel(const image::DocumentImage& image, state::ViewState& view, std::uint8_t label) {
    const auto hit = walkLines(image, view.topLine, pastTheViewColumn(view), [&](std::size_t from) {
        return scanLineForLabel(image.text, from, label);
    });
    if (hit) {
        moveToMarker(image, view, *hit);
    }
}

namespace {

// The walk's three laps: the top line from one past the view's column, the lines after it,
// then from line 0 to the top line again.
std::optional<LineHit> lookUpLabel(const image::DocumentImage& image, const LabelIndex& labels,
                                   const state::ViewState& view, std::uint8_t label) {
    const int top = view.topLine;
    const bool topIsLine = top >= 0 && top < image.lineCount();
    const std::size_t from = pastTheViewColumn(view);
    if (topIsLine && from < lineLength(image, top)) {
        if (const auto stop = scanLineForLabel(image.text, image.lineStart(top) + from, label)) {
            return LineHit{top, *stop};
        }
    }
    if (topIsLine) {
        if (auto after = labels.firstAfter(label, top)) {
            return after;
        }
    }
    auto first = labels.firstAfter(label, -1);
    if (first && first->line <= top) {
        return first;
    }
    return std::nullopt;
}

}  // namespace

void jumpToLabel(const image::DocumentImage& image, const LabelIndex& labels,
                 state::ViewState& view, std::uint8_t label) {
    if (const auto hit = lookUpLabel(image, labels, view, label)) {
        moveToMarker(image, view, *hit);
    }
}

platform::KeyResult<bool> findText(platform::Machine& machine, screen::TextScreen& screen,
                                   std::uint8_t& insertMode, state::PromptField& searchString) {
    writePromptText(screen, image::texts::findPrompt);
    screen.biosSetCursor(platform::statusRow, image::texts::findFieldColumn);
    const auto end = editPromptField(machine, screen, insertMode, searchString);
    if (end.closed()) {
        return platform::KeyboardClosed{};
    }
    return *end == EditEnd::Enter && searchString.cells[0] != 0;
}

namespace {

void searchFrom(const image::DocumentImage& image, state::ViewState& view,
                const state::PromptField& searchString, std::uint16_t searchLength, int startLine,
                std::size_t startOffset) {
    const auto hit = walkLines(image, startLine, startOffset, [&](std::size_t from) {
        return matchInLine(image.text, from, searchString, searchLength)
                   ? std::optional<std::size_t>(from)
                   : std::nullopt;
    });
    if (hit) {
        view.topLine = static_cast<std::int16_t>(hit->line);
        view.columnOffset = 0;
    }
}

}  // namespace

// A string that fills all the field's cells, or an empty one, is not searched.
void startTextSearch(const image::DocumentImage& image, state::ViewState& view,
                     state::PromptField& searchString, std::uint16_t& searchLength) {
    auto& field = searchString;
    std::size_t length = 0;
    while (length < field.capacity && field.cells[length] != 0) {
        ++length;
    }
    if (length == field.capacity || length == 0) {
        return;
    }
    searchLength = static_cast<std::uint16_t>(length);
    for (std::size_t i = 0; i < length; ++i) {
        field.cells[i] = folded(field.cells[i]);
    }
    searchFrom(image, view, searchString, searchLength, view.topLine, pastTheViewColumn(view));
}

// The string is used as it stands: neither measured nor folded again.
void continueFind(const image::DocumentImage& image, state::ViewState& view,
                  const state::PromptField& searchString, std::uint16_t searchLength) {
    searchFrom(image, view, searchString, searchLength, view.topLine + 1, 0);
}

}  // namespace selfdoc::prompts
