// Where each line of converted text came from in the Markdown file, byte by byte, so that a
// finding on the converted text can name the author's own line and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "markdown/diagnostic.h"

namespace selfdoc::markdown {

// Where each byte offset of the file stands, in lines and characters from 1.
class SourceIndex {
  public:
    explicit SourceIndex(std::span<const std::uint8_t> source);
    SourcePlace placeOf(std::uint32_t offset) const;
    // Whether the byte at offset to stands one column after the one at from, on its line.
    bool isNextColumn(std::uint32_t from, std::uint32_t to) const;

    // The bytes read and line starts compared so far: what tests hold in proportion to the
    // file's size.
    std::size_t steps() const { return steps_; }

  private:
    std::span<const std::uint8_t> source_;
    std::vector<std::uint32_t> lineStarts_;
    // The column of every checkpointStride-th offset, so that no place is counted out from
    // the start of a long line.
    std::vector<std::uint32_t> checkpointColumns_;
    mutable std::size_t steps_ = 0;
};

class LineMap {
  public:
    // The next converted line, from the file offset of each of its bytes. A line with none
    // takes the place of the line before it (a padding line belongs to what it pads).
    void addLine(std::span<const std::uint32_t> sources, const SourceIndex& index);
    // The line before once more, as a screen's padding lines take the place of its last.
    void repeatLine();

    // The place of a converted line (from 1) and byte column (from 1; 0 for the whole
    // line); a line the map does not hold stays as it is.
    SourcePlace placeOf(int line, int column) const;

    std::size_t lineCount() const { return lines_.size(); }

  private:
    // Bytes of a line that all come from one place, or from one character after another
    // on one line of the file: one record for the run, not one for each byte.
    struct Run {
        std::uint32_t start = 0;  // the first byte's index in its line
        SourcePlace place;        // the first byte's
        bool advancing = false;   // each byte a column after the one before
    };
    struct Line {
        std::size_t firstRun = 0;
        std::size_t runEnd = 0;
        std::uint32_t length = 0;
        SourcePlace whole;
    };
    std::vector<Run> runs_;
    std::vector<Line> lines_;
};

}  // namespace selfdoc::markdown
