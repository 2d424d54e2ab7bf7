// The nearest code page 437 form of characters the code page lacks, for texts written with
// typographic punctuation and accented letters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace selfdoc::image {

enum class ReplacementKind : std::uint8_t { Quote, Dash, Ellipsis, Space, Symbol, Letter };
inline constexpr int replacementKinds = 6;

struct Transliteration {
    std::string_view replacement;
    ReplacementKind kind = ReplacementKind::Quote;
};

// None for a character with no near form, and for one the code page has.
std::optional<Transliteration> transliterate(char32_t character);

// What the characters of a kind are and what they become, in words.
std::string_view replacementDescription(ReplacementKind kind);

}  // namespace selfdoc::image
