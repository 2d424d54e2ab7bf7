// The nearest code page 437 form of characters the code page lacks, for texts written with
// typographic punctuation and accented letters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace selfdoc::image {

// Glyph: a symbol that code page 437 draws with a byte the text reads as a line end or a
// tab (text_characters.h).
enum class ReplacementKind : std::uint8_t { Quote, Dash, Ellipsis, Space, Symbol, Letter, Glyph };
inline constexpr int replacementKinds = 7;

struct Transliteration {
    std::string_view replacement;  // code page 437 bytes
    ReplacementKind kind = ReplacementKind::Quote;
};

// None for a character with no near form, and for one the code page has, but for the glyphs
// that share their byte with a line end or a tab: those have near forms for the texts that
// cannot hold them (the white circle becomes "o", the eighth note the two beamed notes).
std::optional<Transliteration> transliterate(char32_t character);

// What the characters of a kind are and what they become, in words.
std::string_view replacementDescription(ReplacementKind kind);

}  // namespace selfdoc::image
