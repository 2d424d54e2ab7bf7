// Keeping a document's commands from cycling for ever without reading a key.
#pragma once

#include <cstdint>

#include "viewer/viewer_state.h"

namespace selfdoc::viewer {

// What kind of drawing begins: a full redraw, or the row a one-line scroll brings in.
enum class DrawingKind : std::uint8_t { FullRedraw, RowFromAbove, RowFromBelow };

// The reader has had a chance to act: a key read by the main loop or by a wait of the
// document, or a key check of the auto-scroll. Every view may be drawn with its commands
// again. The key that continues after a command is no such chance: the command would run
// again on every key.
void readerCanAct(Viewer& viewer);

// Called as a drawing begins. When the same view has already been drawn since the reader
// could act, this drawing obeys no transfer or request command.
void beginDrawing(Viewer& viewer, DrawingKind kind);

}  // namespace selfdoc::viewer
