// UTF-8 to code page 437, with the near forms of characters the code page lacks.
#include "markdown/characters.h"

#include <cstdio>

#include "image/text_characters.h"
#include "image/transliteration.h"
#include "platform/utf8.h"

namespace selfdoc::markdown {
namespace {

// A control character written into Markdown is no text a reader could see; the converter
// lays out lines, tabs and pages itself, so none of them passes through as its byte.
bool isControlCharacter(char32_t character) {
    // Tab and line feed count here too, so bytesOf and the verbatim code deal with them before a
    // character gets this far.
    return character < 0x20 || character == 0x7F;
}

// At least four hex digits, more when needed: U+03A9, U+1F600. Even eight digits with the prefix
// and the closing zero take 11 characters, so 16 are enough.
std::string named(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

}  // namespace

void CharacterMapper::appendCharacter(std::vector<std::uint8_t>& out, char32_t character,
                                      std::uint32_t source) {
    // Which characters a text holds is the import's rule (image/text_characters.h); the
    // converted text keeps no tabs and parts no pages by form feeds.
    const image::TextByte held = image::textByteFor(character, image::TextRules{});
    if (held.byte && !isControlCharacter(character)) {
        out.push_back(*held.byte);
        return;
    }
    // A near form can be longer than the character: an ellipsis adds three bytes, which is why
    // bytesOf counts the output afterwards.
    if (transliterate_) {
        if (const auto near = image::transliterate(character)) {
            out.insert(out.end(), near->replacement.begin(), near->replacement.end());
            return;
        }
    }
    const std::string why = isControlCharacter(character)
                                ? std::string("is a control character, which no text shows")
                                : std::string(image::unheldReason(held.reason));
    // The error does not stop the conversion: the "?" appended below keeps the character's cell,
    // and later characters are still checked.
    diagnostics_.push_back(
        {Gravity::Error, index_.placeOf(source), named(character) + " " + why,
         held.reason == image::Unheld::NoGlyph ? "unmappable-character" : "control-glyph"});
    out.push_back('?');
}

std::vector<std::uint8_t> CharacterMapper::bytesOf(std::span<const std::uint8_t> utf8,
                                                   std::uint32_t source,
                                                   std::vector<std::uint32_t>* sources) {
    std::vector<std::uint8_t> out;
    // The caller's list may already hold entries, as codeSources_ does when a block comes in
    // pieces; the new ones go after them.
    const std::size_t before = sources != nullptr ? sources->size() : 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const platform::utf8::Decoded decoded = platform::utf8::decode(utf8, at);
        // Length 0 marks bytes that do not decode. Stepping one byte keeps the loop moving, and
        // the byte is mapped as U+FFFD.
        const std::size_t length = decoded.length == 0 ? 1 : decoded.length;
        const auto here = static_cast<std::uint32_t>(source + at);
        // A tab has to be caught before appendCharacter, which would report it as a control
        // character. It becomes one space, whatever its column.
        if (decoded.value == '\t') {
            out.push_back(' ');
        } else {
            appendCharacter(out, decoded.length == 0 ? char32_t{0xFFFD} : decoded.value, here);
        }
        if (sources != nullptr) {
            // Adds one entry for each byte the character became, all with its own offset, so that
            // sources grows in step with out.
            sources->resize(before + out.size(), here);
        }
        at += length;
    }
    return out;
}

void CharacterMapper::appendGlyphs(Glyphs& glyphs, std::span<const std::uint8_t> utf8,
                                   std::uint32_t source, std::uint8_t attribute) {
    std::vector<std::uint32_t> sources;
    const std::vector<std::uint8_t> bytes = bytesOf(utf8, source, &sources);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        glyphs.push_back({bytes[i], attribute, sources[i], false});
    }
}

}  // namespace selfdoc::markdown
