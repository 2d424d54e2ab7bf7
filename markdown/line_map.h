// Where each line of converted text came from in the Markdown file, byte by byte, so that a
// finding on the converted text can name the author's own line and column.
#pragma once

#include <cstddef>
#include <vector>

#include "markdown/diagnostic.h"

namespace selfdoc::markdown {

class LineMap {
  public:
    // One entry per byte of the converted line; an empty line takes the place of the line
    // before it (a padding line belongs to what it pads).
    void addLine(std::vector<SourcePlace> places);

    // The place of a converted line (from 1) and byte column (from 1; 0 for the whole
    // line); a line the map does not hold stays as it is.
    SourcePlace placeOf(int line, int column) const;

    std::size_t lineCount() const { return lines_.size(); }

  private:
    struct Line {
        std::vector<SourcePlace> places;
        SourcePlace whole;
    };
    std::vector<Line> lines_;
};

}  // namespace selfdoc::markdown
