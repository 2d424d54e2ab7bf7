// The cycle guard's record as plain data: the views drawn since the reader last had a chance
// to act. The rules that fill and clear it are drawing/cycle_guard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace selfdoc::state {

// The record has a fixed room, the same in every viewer: a drawing that finds it full is
// held back as a repeat would be, so that no chain of drawings goes on without a key.
struct CycleGuard {
    static constexpr std::size_t room = 64;

    // What makes a view new: where it stands and how the drawing begins. The colour and the
    // hidden state are left out: they change no command that a drawing meets.
    struct View {
        std::int16_t topLine = 0;
        std::int16_t columnOffset = 0;
        std::uint8_t kind = 0;
        friend bool operator==(const View&, const View&) = default;
    };

    std::array<View, room> drawnSinceKey{};
    std::size_t drawings = 0;
    bool suppressing = false;
    // Drawings held back since the viewer started. Nothing in the viewer reads it: it lets
    // the author's checks see where a document would have cycled.
    std::uint32_t suppressedDrawings = 0;
};

}  // namespace selfdoc::state
