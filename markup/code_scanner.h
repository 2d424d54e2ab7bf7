// The tilde codes of a line as the viewer reads them at column offset 0, without acting on
// them: a static view of the markup for everything that reads a document without drawing it
// (the plain-text output, the author's checks). The viewer's own drawing is markup/draw_line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace selfdoc::markup {

enum class TokenKind : std::uint8_t {
    Character,     // one drawn cell: value is the byte shown ("~~" and "~{" included)
    DroppedTilde,  // the "~" of a broken colour code: nothing shown, the digit follows
    ColourCode,    // value is the attribute
    Label,         // value is the label character, whatever byte it is
    Command,       // value is the command byte; a braced text may follow it
    LineEnd,       // CR or LF, or the end of the bytes
};

struct Token {
    TokenKind kind = TokenKind::LineEnd;
    std::size_t begin = 0;  // position of the token's first byte
    std::size_t end = 0;    // position after the token, braced text and its end included
    std::uint8_t value = 0;
    // For H, F and X followed by "{", and for "{": the braced text, and whether a "}" ended
    // it (else a CR, or the end of the bytes, did).
    bool hasText = false;
    bool closed = false;
    std::size_t textBegin = 0;
    std::size_t textEnd = 0;
};

// The token at position. Bytes past the end of the span read as CR.
Token nextToken(std::span<const std::uint8_t> text, std::size_t position);

// "0" to "9", "A" to "F" and "a" to "f"; nothing else, bytes of 80h and above included.
bool isHexDigit(std::uint8_t byte);
int hexValue(std::uint8_t byte);

}  // namespace selfdoc::markup
