// The table of near forms and the lookup in it.
#include "image/transliteration.h"

#include <array>

#include "platform/cp437.h"

namespace selfdoc::image {
namespace {

// One row of a near-form table. The replacements are views of string literals, which last as long
// as the program, so transliterate can hand them out without a copy.
struct Entry {
    char32_t character;
    std::string_view replacement;
    ReplacementKind kind;
};

using enum ReplacementKind;

// Searched from the top only after the code page turned out to lack the character, so a row for a
// character that byteFor knows has no effect.
constexpr std::array punctuation{
    Entry{U'\u2018', "'", Quote},    Entry{U'\u2019', "'", Quote},
    Entry{U'\u201A', "'", Quote},    Entry{U'\u201B', "'", Quote},
    Entry{U'\u2032', "'", Quote},    Entry{U'\u2039', "<", Quote},
    Entry{U'\u203A', ">", Quote},    Entry{U'\u201C', "\"", Quote},
    Entry{U'\u201D', "\"", Quote},   Entry{U'\u201E', "\"", Quote},
    Entry{U'\u201F', "\"", Quote},   Entry{U'\u2033', "\"", Quote},
    Entry{U'\u2010', "-", Dash},     Entry{U'\u2011', "-", Dash},
    Entry{U'\u2012', "-", Dash},     Entry{U'\u2013', "-", Dash},
    Entry{U'\u2014', "-", Dash},     Entry{U'\u2015', "-", Dash},
    Entry{U'\u2212', "-", Dash},     Entry{U'\u2026', "...", Ellipsis},
    Entry{U'\u00A0', " ", Space},    Entry{U'\u2002', " ", Space},
    Entry{U'\u2003', " ", Space},    Entry{U'\u2004', " ", Space},
    Entry{U'\u2005', " ", Space},    Entry{U'\u2006', " ", Space},
    Entry{U'\u2007', " ", Space},    Entry{U'\u2008', " ", Space},
    Entry{U'\u2009', " ", Space},    Entry{U'\u200A', " ", Space},
    Entry{U'\u202F', " ", Space},    Entry{U'\u205F', " ", Space},
    Entry{U'\u3000', " ", Space},    Entry{U'\u00A9', "(c)", Symbol},
    Entry{U'\u00AE', "(R)", Symbol}, Entry{U'\u2122', "TM", Symbol},
    Entry{U'\u24B8', "(c)", Symbol}, Entry{U'\u24D2', "(c)", Symbol},
    Entry{U'\u24C7', "(R)", Symbol}, Entry{U'\u00B4', "'", Quote},
    Entry{U'\u02BC', "'", Quote},
};

// Near forms of glyphs whose bytes a text reads as a line end or a tab: the white circle
// becomes "o", the eighth note the beamed notes of 0Eh. The inverse white circle (0Ah) has
// none.
constexpr std::array controlGlyphs{
    Entry{U'\u25CB', "o", Glyph},
    Entry{U'\u266A', "\x0E", Glyph},
};

// The base letter of each character from U+00C0 to U+017F; "?" where there is none.
constexpr std::string_view latin1Letters =
    "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??aaaaaa?ceeeeiiiidnooooo?ouuuuy?y";
// Position n stands for U+0100 plus n, so a letter put in or left out shifts all that follow.
// U+0160 is at offset 60h, position 96, which holds S.
constexpr std::string_view extendedALetters =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo??RrRrRr"
    "SsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// baseLetter cuts these strings by offset, so their lengths must equal the ranges it accepts, 64
// and 128 characters. The assertion catches a lost or added letter, but not two swapped ones.
static_assert(latin1Letters.size() == 0x40 && extendedALetters.size() == 0x80);

// Outside both ranges letter stays empty, and inside them "?" marks a character without a base
// letter; both give no result. U+00CA is at offset 10 of the first string and gives E; U+00C6 at
// offset 6 finds "?".
std::optional<Transliteration> baseLetter(char32_t character) {
    std::string_view letter;
    if (character >= 0xC0 && character < 0x100) {
        letter = latin1Letters.substr(character - 0xC0, 1);
    } else if (character >= 0x100 && character < 0x180) {
        letter = extendedALetters.substr(character - 0x100, 1);
    }
    if (letter.empty() || letter == "?") {
        return std::nullopt;
    }
    return Transliteration{letter, Letter};
}

}  // namespace

std::optional<Transliteration> transliterate(char32_t character) {
    // These must come before the code page test: the code page has bytes for them, so after it
    // they would be turned away as needing no near form.
    for (const Entry& entry : controlGlyphs) {
        if (entry.character == character) {
            return Transliteration{entry.replacement, entry.kind};
        }
    }
    // No result here means that the code page has the character, while no result from baseLetter
    // means that there is no near form. A caller who must tell the two apart asks for the byte
    // first, as CharacterMapper does.
    if (platform::cp437::byteFor(character)) {
        return std::nullopt;
    }
    for (const Entry& entry : punctuation) {
        if (entry.character == character) {
            return Transliteration{entry.replacement, entry.kind};
        }
    }
    return baseLetter(character);
}

std::string_view replacementDescription(ReplacementKind kind) {
    switch (kind) {
        case Quote:
            return "typographic quotes replaced by ' and \"";
        case Dash:
            return "dashes replaced by -";
        case Ellipsis:
            return "ellipses replaced by ...";
        case Space:
            return "no-break and thin spaces replaced by a space";
        case Symbol:
            return "copyright, registered and trade mark signs replaced by (c) (R) TM";
        case Glyph:
            return "white circles and eighth notes replaced by o and \u266B";
        // Letter leaves the switch for the last return, so the function also ends in a text for a
        // value outside the enumeration.
        case Letter:
            break;
    }
    return "accented letters replaced by their base letters";
}

}  // namespace selfdoc::image
