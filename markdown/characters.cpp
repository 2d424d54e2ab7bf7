// UTF-8 to code page 437, with the near forms of characters the code page lacks.
#include "markdown/characters.h"

#include <algorithm>
#include <cstdio>

#include "image/transliteration.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace selfdoc::markdown {
namespace {

// A byte a text can hold as a character: below 20h the bytes end lines, expand as tabs or
// mean nothing the reader could see, and 7Fh is no glyph either.
bool textCanHold(std::uint8_t byte) {
    return byte >= 0x20 && byte != 0x7F;
}

std::string named(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

}  // namespace

SourceIndex::SourceIndex(std::span<const std::uint8_t> source) : source_(source) {
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\n') {
            lineStarts_.push_back(static_cast<std::uint32_t>(i + 1));
        }
    }
}

SourcePlace SourceIndex::placeOf(std::uint32_t offset) const {
    offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(source_.size()));
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - lineStarts_.begin());
    int column = 1;
    for (std::uint32_t i = lineStarts_[line - 1]; i < offset; ++i) {
        if ((source_[i] & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {static_cast<int>(line), column};
}

void CharacterMapper::appendCharacter(std::vector<std::uint8_t>& out, char32_t character,
                                      std::uint32_t source) {
    // Where the rule of which bytes a text can hold is decided for converted Markdown.
    if (const auto byte = platform::cp437::byteFor(character); byte && textCanHold(*byte)) {
        out.push_back(*byte);
        return;
    }
    if (transliterate_) {
        if (const auto near = image::transliterate(character)) {
            out.insert(out.end(), near->replacement.begin(), near->replacement.end());
            return;
        }
    }
    diagnostics_.push_back({Gravity::Error, index_.placeOf(source),
                            named(character) + " has no character a document can hold",
                            "unmappable-character"});
    out.push_back('?');
}

std::vector<std::uint8_t> CharacterMapper::bytesOf(std::span<const std::uint8_t> utf8,
                                                   std::uint32_t source,
                                                   std::vector<std::uint32_t>* sources) {
    std::vector<std::uint8_t> out;
    const std::size_t before = sources != nullptr ? sources->size() : 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const platform::utf8::Decoded decoded = platform::utf8::decode(utf8, at);
        const std::size_t length = decoded.length == 0 ? 1 : decoded.length;
        const auto here = static_cast<std::uint32_t>(source + at);
        if (decoded.value == '\t') {
            out.push_back(' ');
        } else {
            appendCharacter(out, decoded.length == 0 ? char32_t{0xFFFD} : decoded.value, here);
        }
        if (sources != nullptr) {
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
