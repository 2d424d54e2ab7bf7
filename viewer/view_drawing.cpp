// Redrawing the view and its rows, each row through markup's drawLine.
#include "viewer/view_drawing.h"

#include "drawing/cycle_guard.h"
#include "drawing/header_line.h"
#include "drawing/status_line.h"
#include "markup/colour_code.h"

namespace selfdoc::viewer {

void redrawView(Viewer& viewer) {
    drawing::beginDrawing(viewer.state.cycleGuard, viewer.state.view,
                          drawing::DrawingKind::FullRedraw);
    clearTextArea(viewer);
    if (drawRows(viewer) == markup::DrawOutcome::Abandoned) {
        return;
    }
    updateStatusLine(viewer);
}

void clearTextArea(Viewer& viewer) {
    auto& state = viewer.state;
    drawing::clearTextArea(viewer.screen, state.screenMode, state.textAttribute, state.headerLine);
}

void updateStatusLine(Viewer& viewer) {
    auto& state = viewer.state;
    drawing::updateStatusLine(viewer.screen, state.screenMode, state.view, state.statusLine);
}

// Rows past the last line stay as the clear left them.
markup::DrawOutcome drawRows(Viewer& viewer) {
    const int lines = viewer.image.lineCount();
    for (int row = platform::firstTextRow; row <= platform::lastTextRow; ++row) {
        const int line = viewer.state.view.topLine + row - platform::firstTextRow;
        if (line >= lines) {
            break;
        }
        if (drawTextRow(viewer, row, line) == markup::DrawOutcome::Abandoned) {
            return markup::DrawOutcome::Abandoned;
        }
    }
    return markup::DrawOutcome::Complete;
}

// The skipped bytes are not markup: a code among them does nothing. The count is the offset
// as an unsigned word, and a line end among the skipped bytes leaves the row blank, as does
// an index that names no line.
markup::DrawOutcome drawTextRow(Viewer& viewer, int row, int line) {
    if (line < 0 || line >= viewer.image.lineCount()) {
        return markup::DrawOutcome::Complete;
    }
    const auto& text = viewer.image.text;
    std::size_t position = viewer.image.lineStart(line);
    const auto skip = static_cast<std::uint16_t>(viewer.state.view.columnOffset);
    for (std::uint16_t skipped = 0; skipped < skip; ++skipped) {
        if (text[position] == '\r' || text[position] == '\n') {
            return markup::DrawOutcome::Complete;
        }
        ++position;
    }
    return markup::drawLine(viewer.lineContext(), row, position);
}

// Only a colour code is looked for at the very start of the text; "~~", "~/" and "~#" there
// change nothing. Nothing is consumed: the first line meets the code again when drawn.
void readLeadingColour(Viewer& viewer) {
    const auto& text = viewer.image.text;
    if (!text.empty() && text[0] == '~') {
        markup::applyColourCode(text, 1, viewer.state.textAttribute);
    }
}

void goToTop(Viewer& viewer) {
    viewer.state.view = state::ViewState{};
    readLeadingColour(viewer);
    redrawView(viewer);
}

}  // namespace selfdoc::viewer
