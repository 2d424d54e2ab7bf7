#include "viewer/cycle_guard.h"

namespace selfdoc::viewer {
namespace {

// The view a drawing starts from: where it stands and the state its lines are read in.
std::uint64_t viewKey(const ViewerState& state, DrawingKind kind) {
    const auto top = static_cast<std::uint16_t>(state.view.topLine);
    const auto column = static_cast<std::uint16_t>(state.view.columnOffset);
    return std::uint64_t{top} | std::uint64_t{column} << 16 |
           std::uint64_t{state.textAttribute} << 32 | std::uint64_t{state.flags.textHidden} << 40 |
           std::uint64_t{static_cast<std::uint8_t>(kind)} << 48;
}

}  // namespace

void readerCanAct(Viewer& viewer) {
    viewer.state.cycleGuard.drawnSinceKey.clear();
    viewer.state.cycleGuard.suppressing = false;
}

void beginDrawing(Viewer& viewer, DrawingKind kind) {
    auto& guard = viewer.state.cycleGuard;
    guard.suppressing = !guard.drawnSinceKey.insert(viewKey(viewer.state, kind)).second;
}

}  // namespace selfdoc::viewer
