// The converted lines' places in the Markdown file.
#include "markdown/line_map.h"

#include <algorithm>
#include <bit>

namespace selfdoc::markdown {
namespace {

constexpr std::uint32_t checkpointStride = 64;

bool startsCharacter(std::uint8_t byte) {
    return (byte & 0xC0) != 0x80;
}

}  // namespace

SourceIndex::SourceIndex(std::span<const std::uint8_t> source) : source_(source) {
    lineStarts_.push_back(0);
    checkpointColumns_.reserve(source.size() / checkpointStride + 1);
    std::uint32_t column = 1;
    for (std::size_t i = 0;; ++i) {
        if (i % checkpointStride == 0) {
            checkpointColumns_.push_back(column);
        }
        if (i == source.size()) {
            break;
        }
        if (source[i] == '\n') {
            lineStarts_.push_back(static_cast<std::uint32_t>(i + 1));
            column = 1;
        } else if (startsCharacter(source[i])) {
            ++column;
        }
    }
}

SourcePlace SourceIndex::placeOf(std::uint32_t offset) const {
    offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(source_.size()));
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - lineStarts_.begin());
    // Counted on from the line's start or the last checkpoint before the offset, if later.
    std::uint32_t from = lineStarts_[line - 1];
    std::uint32_t column = 1;
    const std::uint32_t checkpoint = offset / checkpointStride;
    if (checkpoint * checkpointStride > from) {
        from = checkpoint * checkpointStride;
        column = checkpointColumns_[checkpoint];
    }
    steps_ += std::bit_width(lineStarts_.size()) + (offset - from);
    for (std::uint32_t i = from; i < offset; ++i) {
        if (startsCharacter(source_[i])) {
            ++column;
        }
    }
    return {static_cast<int>(line), static_cast<int>(column)};
}

bool SourceIndex::isNextColumn(std::uint32_t from, std::uint32_t to) const {
    constexpr std::uint32_t longestCharacter = 4;
    const auto size = static_cast<std::uint32_t>(source_.size());
    from = std::min(from, size);
    to = std::min(to, size);
    if (to <= from || to - from > longestCharacter) {
        return false;
    }
    steps_ += to - from;
    int characters = 0;
    for (std::uint32_t i = from; i < to; ++i) {
        if (source_[i] == '\n') {
            return false;
        }
        characters += startsCharacter(source_[i]) ? 1 : 0;
    }
    return characters == 1;
}

void LineMap::addLine(std::span<const std::uint32_t> sources, const SourceIndex& index) {
    const std::size_t firstRun = runs_.size();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (runs_.size() > firstRun) {
            Run& run = runs_.back();
            const std::uint32_t previous = sources[i - 1];
            const bool same = sources[i] == previous;
            if (i - run.start == 1 && (same || index.isNextColumn(previous, sources[i]))) {
                run.advancing = !same;  // the second byte tells which kind of run it is
                continue;
            }
            if (run.advancing ? index.isNextColumn(previous, sources[i]) : same) {
                continue;
            }
        }
        runs_.push_back({static_cast<std::uint32_t>(i), index.placeOf(sources[i]), false});
    }
    SourcePlace whole{1, 0};
    if (runs_.size() > firstRun) {
        whole = {runs_[firstRun].place.line, 0};
    } else if (!lines_.empty()) {
        whole = lines_.back().whole;
    }
    lines_.push_back({firstRun, runs_.size(), static_cast<std::uint32_t>(sources.size()), whole});
}

void LineMap::repeatLine() {
    lines_.push_back(lines_.empty() ? Line{0, 0, 0, {1, 0}} : lines_.back());
}

SourcePlace LineMap::placeOf(int line, int column) const {
    if (line < 1 || line > static_cast<int>(lines_.size())) {
        return {line, column};
    }
    const Line& mapped = lines_[static_cast<std::size_t>(line - 1)];
    if (column <= 0 || mapped.length == 0) {
        return mapped.whole;
    }
    const auto first = runs_.begin() + static_cast<std::ptrdiff_t>(mapped.firstRun);
    const auto last = runs_.begin() + static_cast<std::ptrdiff_t>(mapped.runEnd);
    const auto byte = std::min(static_cast<std::uint32_t>(column - 1), mapped.length - 1);
    const Run& run = *std::prev(std::upper_bound(
        first, last, byte, [](std::uint32_t at, const Run& r) { return at < r.start; }));
    const auto along = run.advancing ? static_cast<int>(byte - run.start) : 0;
    return {run.place.line, run.place.column + along};
}

}  // namespace selfdoc::markdown
