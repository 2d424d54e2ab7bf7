// The one-line input field of every prompt as plain data: a capacity and its cells. The
// editor that changes it is prompts/prompt_field.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "image/viewer_texts.h"

namespace selfdoc::state {

// A fixed record: a capacity, then capacity + 1 cells, each 0 (empty) or a character. The
// string is the cells up to the first empty one; the last cell, the endCell, is always 0,
// so the cells always hold a zero-terminated string.
struct PromptField {
    static constexpr std::size_t largestCapacity = image::texts::fileNameCapacity;

    explicit PromptField(std::uint8_t capacityIn) : capacity(capacityIn) {}

    std::uint8_t capacity;
    std::array<std::uint8_t, largestCapacity + 1> cells{};

    // The string the field holds.
    std::string text() const {
        std::string out;
        for (std::size_t i = 0; i < capacity && cells[i] != 0; ++i) {
            out.push_back(static_cast<char>(cells[i]));
        }
        return out;
    }
};

inline void clearPromptField(PromptField& field) {
    for (std::size_t i = 0; i < field.capacity; ++i) {
        field.cells[i] = 0;
    }
}

}  // namespace selfdoc::state
