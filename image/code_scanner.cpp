// Reading a line's tokens without acting on them.
#include "image/code_scanner.h"

#include <algorithm>

namespace selfdoc::image {
namespace {

constexpr std::uint8_t carriageReturn = '\r';

// Lets a code cut off by the end of the text be read ahead without a bounds check at each use: the
// CR given there never completes a colour code or opens a braced text.
std::uint8_t byteAt(std::span<const std::uint8_t> text, std::size_t position) {
    return position < text.size() ? text[position] : carriageReturn;
}

// The braced text from just after its "{" up to a "}" or a CR, which is taken with it, as
// the commands that read a text take it.
void readBracedText(std::span<const std::uint8_t> text, Token& token) {
    token.hasText = true;
    token.textBegin = token.end;
    const std::size_t position = bracedTextEnd(text, token.end);
    token.textEnd = position;
    // At the end of the bytes this reads as CR, so an unended text counts as not closed, and end
    // then stays at the size.
    token.closed = byteAt(text, position) == '}';
    token.end = position < text.size() ? position + 1 : position;
}

// H and F take the byte after the letter whatever it is; X takes a "{" only.
Token command(std::span<const std::uint8_t> text, std::size_t begin) {
    Token token{TokenKind::Command, begin, begin + 3, byteAt(text, begin + 2)};
    // A "~/" with nothing after it keeps CR as its value, and its end is pulled back from begin +
    // 3 to the size.
    if (begin + 2 >= text.size()) {
        token.end = text.size();
        return token;
    }
    const std::uint8_t next = byteAt(text, token.end);
    if (token.value == '{') {
        readBracedText(text, token);
    } else if ((token.value == 'H' || token.value == 'F') && token.end < text.size()) {
        // The byte is taken before it is examined, so a "~" or CR here belongs to the command and
        // starts no token of its own.
        ++token.end;
        if (next == '{') {
            readBracedText(text, token);
        }
    } else if (token.value == 'X' && next == '{') {
        ++token.end;
        readBracedText(text, token);
    }
    return token;
}

}  // namespace

std::size_t bracedTextEnd(std::span<const std::uint8_t> text, std::size_t position) {
    while (position < text.size() && text[position] != '}' && text[position] != carriageReturn) {
        ++position;
    }
    return position;
}

bool isHexDigit(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F') ||
           (byte >= 'a' && byte <= 'f');
}

int hexValue(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        return byte - '0';
    }
    // Needs a byte that isHexDigit accepts. Setting bit 20h folds upper case to lower: "A" is 41h,
    // becomes 61h and gives 10.
    return (byte | 0x20) - 'a' + 10;
}

Token nextToken(std::span<const std::uint8_t> text, std::size_t position) {
    const std::uint8_t byte = byteAt(text, position);
    // A CR LF gives two LineEnd tokens, one a call. Past the last byte, end still moves on by one
    // and so exceeds the size.
    if (position >= text.size() || endsLine(byte)) {
        return {TokenKind::LineEnd, position, position + 1, byte};
    }
    if (byte != '~') {
        return {TokenKind::Character, position, position + 1, byte};
    }
    const std::uint8_t next = byteAt(text, position + 1);
    const std::uint8_t third = byteAt(text, position + 2);
    if (next == '~' || next == '{') {
        return {TokenKind::Character, position, position + 2, next};
    }
    if (next == '/') {
        return command(text, position);
    }
    if (next == '#') {
        return {TokenKind::Label, position, std::min(position + 3, text.size()), third};
    }
    if (isHexDigit(next) && isHexDigit(third)) {
        const auto attribute = static_cast<std::uint8_t>(16 * hexValue(next) + hexValue(third));
        return {TokenKind::ColourCode, position, position + 3, attribute};
    }
    if (isHexDigit(next)) {
        // Only the tilde is taken, so for "~1G" a call at this token's end gives "1" as a
        // Character.
        return {TokenKind::DroppedTilde, position, position + 1, '~'};
    }
    return {TokenKind::Character, position, position + 1, '~'};
}

}  // namespace selfdoc::image
