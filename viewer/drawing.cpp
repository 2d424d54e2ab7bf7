#include "viewer/drawing.h"

#include "markup/colour_code.h"
#include "viewer/cycle_guard.h"
#include "viewer/status_line.h"

namespace selfdoc::viewer {

void redrawView(Viewer& viewer) {
    beginDrawing(viewer, DrawingKind::FullRedraw);
    clearTextArea(viewer);
    if (drawRows(viewer) == markup::DrawOutcome::Abandoned) {
        return;
    }
    updateStatusLine(viewer);
}

void clearTextArea(Viewer& viewer) {
    viewer.screen.clearWindow(screen::firstTextRow, 0, screen::lastTextRow, 79,
                              viewer.state.textAttribute);
    drawHeaderLine(viewer);
}

void drawHeaderLine(Viewer& viewer) {
    for (int column = 0; column < 80; ++column) {
        viewer.screen.setCursor(0, column);
        viewer.screen.writeCell(viewer.state.headerLine[static_cast<std::size_t>(column)],
                                headerAttribute);
    }
}

// Rows past the last line stay as the clear left them.
markup::DrawOutcome drawRows(Viewer& viewer) {
    const int lines = viewer.image.lineCount();
    for (int row = screen::firstTextRow; row <= screen::lastTextRow; ++row) {
        const int line = viewer.state.view.topLine + row - 1;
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
    return markup::drawLine(viewer, row, position);
}

// Only a colour code is looked for at the very start of the text; "~~", "~/" and "~#" there
// change nothing. Nothing is consumed: the first line meets the code again when drawn.
void goToTop(Viewer& viewer) {
    viewer.state.view = ViewState{};
    const auto& text = viewer.image.text;
    if (!text.empty() && text[0] == '~') {
        markup::applyColourCode(viewer, 1);
    }
    redrawView(viewer);
}

}  // namespace selfdoc::viewer
