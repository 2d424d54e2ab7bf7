// The characters of a Markdown file as the code page 437 bytes a document holds, each with
// its colour and the place in the file it came from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "markdown/diagnostic.h"
#include "markdown/line_map.h"

namespace selfdoc::markdown {

// One character cell of converted text. A hard line break is a glyph of its own.
struct Glyph {
    std::uint8_t byte = ' ';
    std::uint8_t attribute = 0;
    std::uint32_t source = 0;  // byte offset in the Markdown file
    bool hardBreak = false;
};
using Glyphs = std::vector<Glyph>;

// Turns UTF-8 into code page 437 bytes a text can hold, character by character.
class CharacterMapper {
  public:
    CharacterMapper(const SourceIndex& index, bool transliterate, Diagnostics& diagnostics)
        : index_(index), transliterate_(transliterate), diagnostics_(diagnostics) {}

    // The bytes of the UTF-8 text that starts at offset source of the file; a character
    // with no form a text can hold becomes "?" and an error at its place. sources, when
    // given, gets the place of each byte appended.
    std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> utf8, std::uint32_t source,
                                      std::vector<std::uint32_t>* sources = nullptr);
    // The same as glyphs in one colour.
    void appendGlyphs(Glyphs& glyphs, std::span<const std::uint8_t> utf8, std::uint32_t source,
                      std::uint8_t attribute);

  private:
    void appendCharacter(std::vector<std::uint8_t>& out, char32_t character, std::uint32_t source);

    const SourceIndex& index_;
    bool transliterate_;
    Diagnostics& diagnostics_;
};

}  // namespace selfdoc::markdown
