// The document as plain UTF-8 text, its codes removed.
#include "markup/plain_text.h"

#include <vector>

#include "image/code_scanner.h"
#include "platform/cp437.h"

namespace selfdoc::markup {
namespace {

using image::nextToken;
using image::Token;
using image::TokenKind;

// 00h shows as a blank cell, so it counts as a space here too.
void dropTrailingBlanks(std::vector<std::uint8_t>& row) {
    while (!row.empty() && (row.back() == ' ' || row.back() == 0)) {
        row.pop_back();
    }
}

}  // namespace

// The shown bytes of each line go through the one conversion every UTF-8 output uses.
std::string plainText(const image::DocumentImage& document) {
    const std::span<const std::uint8_t> text(document.text);
    std::string out;
    std::vector<std::uint8_t> row;
    bool hidden = false;
    for (int line = 0; line < document.lineCount(); ++line) {
        row.clear();
        for (Token token = nextToken(text, document.lineStart(line));
             token.kind != TokenKind::LineEnd; token = nextToken(text, token.end)) {
            if (token.kind == TokenKind::Character) {
                row.push_back(hidden ? ' ' : token.value);
            } else if (token.kind == TokenKind::Command &&
                       (token.value == 'O' || token.value == 'N')) {
                hidden = token.value == 'O';
            }
        }
        dropTrailingBlanks(row);
        out += platform::cp437::rowUtf8(row);
        out += '\n';
    }
    return out;
}

}  // namespace selfdoc::markup
