// What a screen of the run shows, from its recorded view.
#include "check/run_record.h"

#include "check/line_walk.h"

namespace selfdoc::check {

void traceLocks(RunRecord& record) {
    for (bool changed = true; changed;) {
        changed = false;
        for (ReachedScreen& screen : record.screens) {
            for (const int from : screen.lockCameFrom) {
                const std::set<CodePlace> inherited =
                    record.screens[static_cast<std::size_t>(from)].lockedBy;
                for (const CodePlace& place : inherited) {
                    changed = screen.lockedBy.insert(place).second || changed;
                }
            }
        }
    }
}

std::vector<ScreenCode> commandsOnScreen(const image::DocumentImage& document,
                                         const state::ViewState& view, int rows) {
    std::vector<ScreenCode> codes;
    const std::span<const std::uint8_t> text(document.text);
    const auto skip = static_cast<std::uint16_t>(view.columnOffset);
    for (int row = 1; row <= rows; ++row) {
        const int line = view.topLine + row - 1;
        if (line < 0 || line >= document.lineCount()) {
            continue;
        }
        const std::size_t start = document.lineStart(line);
        if (start + skip >= document.lineStart(line + 1) - 1) {
            continue;  // the line ends among the skipped bytes
        }
        for (const WalkedToken& walked : walkLine(text, start + skip).tokens) {
            if (walked.read && walked.token.kind == image::TokenKind::Command) {
                codes.push_back({line, walked.token.begin, start, walked.column, walked.token});
            }
        }
    }
    return codes;
}

}  // namespace selfdoc::check
