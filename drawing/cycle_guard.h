// Keeping a document's commands from cycling for ever without reading a key: every drawing
// that begins since the reader last had a chance to act is remembered by the view it draws,
// and one that would draw a view again is drawn without obeying its transfer and request
// commands, so that the main loop gets to read a key.
#pragma once

#include <cstdint>

#include "state/viewer_state.h"

namespace selfdoc::drawing {

// What kind of drawing begins: a full redraw, or the row a one-line scroll brings in.
enum class DrawingKind : std::uint8_t { FullRedraw, RowFromAbove, RowFromBelow };

// The reader has had a chance to act: a key read by the main loop or by a wait of the
// document, or a key check of the auto-scroll. Every view may be drawn with its commands
// again. The key that continues after a command is no such chance: the command would run
// again on every key.
void readerCanAct(state::CycleGuard& guard);

// Called as a drawing of the view begins. When the same view has already been drawn since
// the reader could act, or the record is full, this drawing obeys no transfer or request
// command.
void beginDrawing(state::CycleGuard& guard, const state::ViewState& view, DrawingKind kind);

}  // namespace selfdoc::drawing
