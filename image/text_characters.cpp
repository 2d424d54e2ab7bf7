// The bytes a text gives a meaning of its own, and the glyphs that share them.
#include "image/text_characters.h"

#include "platform/cp437.h"

namespace selfdoc::image {
namespace {

constexpr std::uint8_t tab = 0x09;
constexpr std::uint8_t lineFeed = 0x0A;
constexpr std::uint8_t formFeed = 0x0C;
constexpr std::uint8_t carriageReturn = 0x0D;

// Whether the text reads the byte as something other than its glyph.
std::optional<Unheld> meaningOf(std::uint8_t byte, const TextRules& rules) {
    if (rules.oneRow) {
        return std::nullopt;
    }
    if (byte == lineFeed || byte == carriageReturn) {
        return Unheld::LineEnd;
    }
    if (byte == tab && !rules.keepTabs) {
        return Unheld::Tab;
    }
    if (byte == formFeed && rules.slides) {
        return Unheld::PageBreak;
    }
    return std::nullopt;
}

}  // namespace

TextByte textByteFor(char32_t character, const TextRules& rules) {
    const auto byte = platform::cp437::byteFor(character);
    if (!byte) {
        return {std::nullopt, Unheld::NoGlyph};
    }
    // Below 80h the character is the control code or ASCII itself, meaning and all.
    if (character < 0x80) {
        return {byte};
    }
    if (const auto meaning = meaningOf(*byte, rules)) {
        return {std::nullopt, *meaning};
    }
    return {byte};
}

std::string_view unheldReason(Unheld reason) {
    switch (reason) {
        case Unheld::LineEnd:
            return "shares its byte with the line end: a text cannot hold it";
        case Unheld::Tab:
            return "shares its byte with the tab, which becomes spaces (--keep-tabs keeps it)";
        case Unheld::PageBreak:
            return "shares its byte with the form feed, which parts pages under --slides";
        case Unheld::NoGlyph:
            break;
    }
    return "has no code page 437 form";
}

}  // namespace selfdoc::image
