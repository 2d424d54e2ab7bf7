// Walking a line's codes column by column, as a drawing of it would.
#include "check/line_walk.h"

#include <algorithm>

#include "platform/cp437.h"

namespace selfdoc::check {
namespace {

// Line-end bytes are dropped, so a code cut short by the end of its line shows only what stands
// before it; other bytes outside printable ASCII become CP437 glyphs.
std::string shown(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (const std::uint8_t byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else if (byte != '\r' && byte != '\n') {
            out += platform::cp437::glyphUtf8(byte);
        }
    }
    return out;
}

bool isLineEnd(std::span<const std::uint8_t> text, std::size_t position) {
    return position >= text.size() || image::endsLine(text[position]);
}

}  // namespace

// A character takes a column and a code none; once 80 columns are full the drawing reads
// nothing more of the line, which markup/draw_line does the same way.
LineWalk walkLine(std::span<const std::uint8_t> text, std::size_t position) {
    LineWalk walk;
    for (image::Token token = image::nextToken(text, position);
         token.kind != image::TokenKind::LineEnd; token = image::nextToken(text, token.end)) {
        // The column is stored before the count is raised: the 80th character gets column 79 and
        // is read, while a code right after it gets column 80 and is not.
        walk.tokens.push_back({token, walk.shownColumns, walk.shownColumns < rowColumns});
        if (token.kind == image::TokenKind::Character) {
            ++walk.shownColumns;
        }
    }
    return walk;
}

std::optional<int> scrollThatReads(std::span<const std::uint8_t> text, std::size_t lineStart,
                                   std::size_t codeBegin) {
    // Offset 0 is left out, as the caller asks only about codes the unscrolled walk did not read;
    // rising offsets make the answer the smallest scroll that works.
    for (int offset = scrollStep; offset <= largestScroll; offset += scrollStep) {
        const std::size_t from = lineStart + static_cast<std::size_t>(offset);
        if (from > codeBegin) {
            return std::nullopt;
        }
        // If the line ends within the skipped bytes, a walk from there would read codes of a later
        // line.
        for (std::size_t skipped = lineStart; skipped < from; ++skipped) {
            if (isLineEnd(text, skipped)) {
                return std::nullopt;
            }
        }
        for (const WalkedToken& walked : walkLine(text, from).tokens) {
            // The skip counts bytes, so a walk can start inside another code and split the line
            // differently; only a token that begins exactly at the code's first byte counts.
            if (walked.token.begin == codeBegin && walked.read) {
                return offset;
            }
        }
    }
    return std::nullopt;
}

bool isActingCode(const image::Token& token) {
    using image::TokenKind;
    return token.kind == TokenKind::ColourCode || token.kind == TokenKind::Label ||
           token.kind == TokenKind::Command;
}

std::string codeText(std::span<const std::uint8_t> text, const image::Token& token) {
    // Three bytes at most, so a command with braces shows as "~/X" without its text.
    const std::size_t end = std::min({token.end, token.begin + 3, text.size()});
    return shown(text.subspan(token.begin, end - token.begin));
}

std::string shownText(std::span<const std::uint8_t> text, std::size_t begin, std::size_t end) {
    end = std::min(end, text.size());
    return begin < end ? shown(text.subspan(begin, end - begin)) : std::string();
}

std::string bracedText(std::span<const std::uint8_t> text, const image::Token& token) {
    return shown(text.subspan(token.textBegin, token.textEnd - token.textBegin));
}

}  // namespace selfdoc::check
