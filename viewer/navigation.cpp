// The navigation keys and the one-line scrolls, each with the screen work it needs.
#include "viewer/navigation.h"

#include <algorithm>

#include "drawing/cycle_guard.h"
#include "viewer/view_drawing.h"

namespace selfdoc::viewer {

int lastTopLine(const Viewer& viewer) {
    const int entries = viewer.image.entryCount();
    return entries >= entriesBelowLastTop ? entries - entriesBelowLastTop : 0;
}

void clampTop(Viewer& viewer) {
    auto& top = viewer.state.view.topLine;
    top = static_cast<std::int16_t>(std::clamp<int>(top, 0, lastTopLine(viewer)));
}

markup::DrawOutcome scrollViewDown(Viewer& viewer) {
    auto& top = viewer.state.view.topLine;
    if (viewer.image.entryCount() <= pageLines ||
        top >= viewer.image.entryCount() - entriesBelowLastTop) {
        return markup::DrawOutcome::Complete;
    }
    ++top;
    drawing::beginDrawing(viewer.state.cycleGuard, viewer.state.view,
                          drawing::DrawingKind::RowFromBelow);
    viewer.screen.scrollTextAreaUp(viewer.state.textAttribute);
    return drawTextRow(viewer, platform::lastTextRow, top + pageLines - 1);
}

markup::DrawOutcome scrollViewUp(Viewer& viewer) {
    auto& top = viewer.state.view.topLine;
    if (top == 0) {
        return markup::DrawOutcome::Complete;
    }
    --top;
    drawing::beginDrawing(viewer.state.cycleGuard, viewer.state.view,
                          drawing::DrawingKind::RowFromAbove);
    viewer.screen.scrollTextAreaDown(viewer.state.textAttribute);
    return drawTextRow(viewer, platform::firstTextRow, top);
}

void moveLeft(Viewer& viewer) {
    auto& offset = viewer.state.view.columnOffset;
    offset = static_cast<std::int16_t>(std::max(offset - columnStep, 0));
    redrawView(viewer);
}

void moveRight(Viewer& viewer) {
    auto& offset = viewer.state.view.columnOffset;
    offset = static_cast<std::int16_t>(std::min<int>(offset + columnStep, widestColumnOffset));
    redrawView(viewer);
}

void moveToEnd(Viewer& viewer) {
    viewer.state.view.columnOffset = 0;
    viewer.state.view.topLine =
        static_cast<std::int16_t>(viewer.image.entryCount() - entriesBelowLastTop);
    clampTop(viewer);
    redrawView(viewer);
}

void pageUp(Viewer& viewer) {
    auto& top = viewer.state.view.topLine;
    if (top == 0) {
        return;
    }
    top = static_cast<std::int16_t>(top - pageLines);
    clampTop(viewer);
    redrawView(viewer);
}

void pageDown(Viewer& viewer) {
    auto& top = viewer.state.view.topLine;
    top = static_cast<std::int16_t>(top + pageLines);
    clampTop(viewer);
    redrawView(viewer);
}

void lineDown(Viewer& viewer) {
    if (scrollViewDown(viewer) == markup::DrawOutcome::Complete) {
        updateStatusLine(viewer);
    }
}

void lineUp(Viewer& viewer) {
    if (viewer.state.view.topLine == 0) {
        return;
    }
    if (scrollViewUp(viewer) == markup::DrawOutcome::Complete) {
        updateStatusLine(viewer);
    }
}

}  // namespace selfdoc::viewer
