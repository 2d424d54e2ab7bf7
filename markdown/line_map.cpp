// The converted lines' places in the Markdown file.
#include "markdown/line_map.h"

#include <algorithm>

namespace selfdoc::markdown {

void LineMap::addLine(std::vector<SourcePlace> places) {
    SourcePlace whole{1, 0};
    if (!places.empty()) {
        whole = {places.front().line, 0};
    } else if (!lines_.empty()) {
        whole = lines_.back().whole;
    }
    lines_.push_back({std::move(places), whole});
}

SourcePlace LineMap::placeOf(int line, int column) const {
    if (line < 1 || line > static_cast<int>(lines_.size())) {
        return {line, column};
    }
    const Line& mapped = lines_[static_cast<std::size_t>(line - 1)];
    if (column <= 0 || mapped.places.empty()) {
        return mapped.whole;
    }
    const auto index = std::min(static_cast<std::size_t>(column - 1), mapped.places.size() - 1);
    return mapped.places[index];
}

}  // namespace selfdoc::markdown
