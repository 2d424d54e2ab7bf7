#include "viewer/cycle_guard.h"

#include <algorithm>

namespace selfdoc::viewer {

void readerCanAct(Viewer& viewer) {
    viewer.state.cycleGuard.drawings = 0;
    viewer.state.cycleGuard.suppressing = false;
}

void beginDrawing(Viewer& viewer, DrawingKind kind) {
    auto& guard = viewer.state.cycleGuard;
    const CycleGuard::View view{viewer.state.view.topLine, viewer.state.view.columnOffset,
                                static_cast<std::uint8_t>(kind)};
    const auto drawn = guard.drawnSinceKey.begin() + static_cast<std::ptrdiff_t>(guard.drawings);
    const bool repeated = std::find(guard.drawnSinceKey.begin(), drawn, view) != drawn;
    if (repeated || guard.drawings == CycleGuard::room) {
        guard.suppressing = true;
        ++guard.suppressedDrawings;
        return;
    }
    guard.drawnSinceKey[guard.drawings++] = view;
    guard.suppressing = false;
}

}  // namespace selfdoc::viewer
