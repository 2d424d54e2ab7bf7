// The one-line input field of every prompt, edited in place on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace selfdoc::viewer {
struct Viewer;
}

namespace selfdoc::prompts {

// A fixed record: a capacity, then capacity + 1 cells, each 0 (empty) or a character. The
// string is the cells up to the first empty one; the last cell, the endCell, is always 0,
// so the cells always hold a zero-terminated string.
struct PromptField {
    static constexpr std::size_t largestCapacity = 64;

    explicit PromptField(std::uint8_t capacityIn) : capacity(capacityIn) {}

    std::uint8_t capacity;
    std::array<std::uint8_t, largestCapacity + 1> cells{};

    // The string the field holds.
    std::string text() const;
};

enum class EditEnd { Enter, Esc };

// Edits the field from the cursor, where the caller has put the field's start, until Enter
// or Esc; on Esc every cell is empty. All screen work goes through the BIOS, whatever the
// output path. The caller redraws the view afterwards.
EditEnd editPromptField(viewer::Viewer& viewer, PromptField& field);
// capacity blanks in 71h, then the stored characters in 70h; the cursor ends where it began.
void drawPromptField(viewer::Viewer& viewer, const PromptField& field);
void clearPromptField(PromptField& field);

}  // namespace selfdoc::prompts
