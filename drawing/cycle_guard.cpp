// The cycle guard's rules: what clears its record and what a drawing adds to it.
#include "drawing/cycle_guard.h"

#include <algorithm>

namespace selfdoc::drawing {

void readerCanAct(state::CycleGuard& guard) {
    guard.drawings = 0;
    guard.suppressing = false;
}

void beginDrawing(state::CycleGuard& guard, const state::ViewState& view, DrawingKind kind) {
    const state::CycleGuard::View drawn{view.topLine, view.columnOffset,
                                        static_cast<std::uint8_t>(kind)};
    const auto end = guard.drawnSinceKey.begin() + static_cast<std::ptrdiff_t>(guard.drawings);
    const bool repeated = std::find(guard.drawnSinceKey.begin(), end, drawn) != end;
    if (repeated || guard.drawings == state::CycleGuard::room) {
        guard.suppressing = true;
        ++guard.suppressedDrawings;
        return;
    }
    guard.drawnSinceKey[guard.drawings++] = drawn;
    guard.suppressing = false;
}

}  // namespace selfdoc::drawing
