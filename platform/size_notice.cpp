// The small-window notice, worded once and wrapped to the window.
#include "platform/size_notice.h"

#include <algorithm>
#include <string_view>

namespace selfdoc::platform {
namespace {

std::vector<std::string> paragraphs(const std::optional<CursorPosition>& size) {
    std::string first = "selfdoc needs a window of at least " + std::to_string(screenColumns) +
                        "x" + std::to_string(screenRows);
    if (size) {
        first += "; this one is " + std::to_string(size->column) + "x" + std::to_string(size->row);
    }
    return {first + ".", "Make it larger, or press Esc or q to leave."};
}

// Words longer than the width are cut into pieces of the width.
void wrap(std::string_view text, std::size_t width, std::vector<std::string>& rows) {
    std::string row;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        while (!word.empty()) {
            const std::size_t room = row.empty() ? width : width - std::min(width, row.size() + 1);
            if (row.empty() || word.size() <= room) {
                const std::string_view piece = word.substr(0, room);
                row += (row.empty() ? "" : " ") + std::string(piece);
                word.remove_prefix(piece.size());
            } else {
                rows.push_back(std::move(row));
                row.clear();
            }
        }
    }
    rows.push_back(std::move(row));
}

}  // namespace

std::vector<std::string> sizeNoticeRows(const std::optional<CursorPosition>& size) {
    const std::size_t width = size ? static_cast<std::size_t>(std::max(size->column, 1))
                                   : static_cast<std::size_t>(screenColumns);
    std::vector<std::string> rows;
    for (const std::string& paragraph : paragraphs(size)) {
        wrap(paragraph, width, rows);
    }
    if (size) {
        rows.resize(std::min(rows.size(), static_cast<std::size_t>(std::max(size->row, 1))));
        if (rows.size() == static_cast<std::size_t>(size->row) && rows.back().size() >= width) {
            rows.back().resize(width - 1);
        }
    }
    return rows;
}

}  // namespace selfdoc::platform
