// The tilde codes of a line as the viewer reads them at column offset 0, without acting on
// them: the one static reader of the markup, for everything that reads a document without
// drawing it (the tab stops of a text import, the plain-text output, the author's checks).
// The viewer's own drawing, which acts on each code where it stands, is markup/draw_line;
// tests/check/line_walk_test.cpp holds the two together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace selfdoc::image {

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

// Where the braced text that starts at position (just after its "{") ends: at the first "}"
// or CR, the byte every command that reads a text stops at and takes with it, or at the end
// of the bytes. A LF does not end it. How much of the text a command keeps is the command's
// own limit.
std::size_t bracedTextEnd(std::span<const std::uint8_t> text, std::size_t position);

// CR and LF each end a line, for the drawing and every reader of the codes alike.
constexpr bool endsLine(std::uint8_t byte) {
    return byte == '\r' || byte == '\n';
}

// "0" to "9", "A" to "F" and "a" to "f"; nothing else, bytes of 80h and above included.
bool isHexDigit(std::uint8_t byte);
int hexValue(std::uint8_t byte);

}  // namespace selfdoc::image
