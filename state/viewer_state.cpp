// The viewer state as it stands when the viewer starts.
#include "state/viewer_state.h"

#include <algorithm>

#include "image/viewer_texts.h"

namespace selfdoc::state {

ViewerState initialState(const image::DocumentImage& document) {
    ViewerState state;
    state.textAttribute = document.textAttribute;
    state.headerLine = document.headerLine;
    const auto& status = image::texts::initialStatusLine;
    std::copy(status.begin(), status.end(), state.statusLine.begin());
    return state;
}

}  // namespace selfdoc::state
