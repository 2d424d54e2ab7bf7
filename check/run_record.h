// What running a document found: the screens a reader can reach with the keys that lead from
// one to another, the waits met and the views drawn on the way; and what a screen shows.
#pragma once

#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "image/code_scanner.h"
#include "image/document_image.h"
#include "platform/machine.h"
#include "state/viewer_state.h"

namespace selfdoc::check {

// Where a code stands: its line and its byte in the line, both from 0.
using CodePlace = std::pair<int, std::size_t>;

struct ReachedScreen {
    state::ViewerState state;            // as the viewer waits there for the reader's key
    std::vector<int> next;               // the screens its keys lead to
    bool leadsSomewhereUnknown = false;  // a key's run went past its budget
    // While the keys are locked: the "~/P" codes that locked them on the way here, and the
    // locked screens whose key brought the lock along without drawing a "~/P".
    std::set<CodePlace> lockedBy;
    std::vector<int> lockCameFrom;
    std::vector<platform::Key> nextKeys;  // the key that leads to each of next
};

// Where a wait stood: topLine and columnOffset of the view, row and column of the drawing.
using WaitPlace = std::tuple<std::int16_t, std::int16_t, int, int>;

struct RunRecord {
    std::vector<ReachedScreen> screens;
    std::set<WaitPlace> waitsReached;
    std::set<std::pair<int, int>> viewsDrawn;  // every view a full redraw began to draw
    bool complete = true;                      // every screen reached was followed
};

// Every screen's lockedBy, with the locks each inherits from the screens before it.
void traceLocks(RunRecord& record);

// A command a screen's drawing reads: its line and where it stands.
struct ScreenCode {
    int line = 0;
    std::size_t position = 0;
    std::size_t lineStart = 0;
    int column = 0;  // the drawn column
    image::Token token;
};

// The commands that the drawing of the view's first rows reads, row by row.
std::vector<ScreenCode> commandsOnScreen(const image::DocumentImage& document,
                                         const state::ViewState& view, int rows = 23);

}  // namespace selfdoc::check
