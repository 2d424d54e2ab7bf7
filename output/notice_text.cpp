// Laying out a notice in rows broken at spaces.
#include "output/notice_text.h"

namespace selfdoc::output {

// Makes one pass over the text, taking a line end, a space or a word each turn, with column
// tracking how full the current output row is.
std::string wrappedAtSpaces(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t column = 0;
    std::size_t spaces = 0;  // seen since the last word, written only before the next one
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.substr(at, 2) == "\r\n") {
            out += "\r\n";
            column = spaces = 0;
            at += 2;
            continue;
        }
        if (text[at] == ' ') {
            ++spaces;
            ++at;
            continue;
        }
        // Searching from at + 1 makes a lone CR start a word, so each turn moves on.
        std::size_t end = text.find_first_of(" \r", at + 1);
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view word = text.substr(at, end - at);
        at = end;
        // At width 10 and column 6, one space and three letters fit exactly; four letters break.
        if (column > 0 && column + spaces + word.size() > width) {
            out += "\r\n";
            column = spaces = 0;
        }
        out.append(spaces, ' ');
        column += spaces;
        spaces = 0;
        // At width 10, 25 letters from column 0 give rows of 10, 10 and 5.
        while (column + word.size() > width) {
            out += word.substr(0, width - column);
            out += "\r\n";
            word.remove_prefix(width - column);
            column = 0;
        }
        out += word;
        column += word.size();
    }
    return out;
}

}  // namespace selfdoc::output
