// The document as plain UTF-8 text, its codes removed.
#include "markup/plain_text.h"

#include "markup/code_scanner.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace selfdoc::markup {
namespace {

void dropTrailingSpaces(std::string& out, std::size_t lineStart) {
    while (out.size() > lineStart && out.back() == ' ') {
        out.pop_back();
    }
}

}  // namespace

std::string plainText(const image::DocumentImage& document) {
    const std::span<const std::uint8_t> text(document.text);
    std::string out;
    bool hidden = false;
    for (int line = 0; line < document.lineCount(); ++line) {
        const std::size_t lineStart = out.size();
        for (Token token = nextToken(text, document.lineStart(line));
             token.kind != TokenKind::LineEnd; token = nextToken(text, token.end)) {
            if (token.kind == TokenKind::Character) {
                platform::utf8::append(out, hidden ? U' ' : platform::cp437::glyphOf(token.value));
            } else if (token.kind == TokenKind::Command &&
                       (token.value == 'O' || token.value == 'N')) {
                hidden = token.value == 'O';
            }
        }
        dropTrailingSpaces(out, lineStart);
        out += '\n';
    }
    return out;
}

}  // namespace selfdoc::markup
