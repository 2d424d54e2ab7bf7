// Turning a text file into the code page 437 bytes a document is made of: the encoding
// decided or chosen, a byte order mark dropped, tabs expanded to the columns the viewer shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/build_image.h"
#include "image/text_characters.h"
#include "image/transliteration.h"

namespace selfdoc::image {

enum class TextEncoding {
    Auto,   // UTF-8 when the text is valid UTF-8, else code page 437 bytes
    Utf8,   // refuses a text that is not valid UTF-8
    Cp437,  // the bytes as they are
};

enum class Unmappable {
    Refuse,   // a character with no code page 437 form refuses the text
    Replace,  // it becomes "?"
};

struct ImportOptions {
    TextEncoding encoding = TextEncoding::Auto;
    bool keepTabs = false;
    Unmappable unmappable = Unmappable::Refuse;
    // Characters the code page lacks become their nearest form first: typographic quotes and
    // dashes, the ellipsis, special spaces, (c) (R) TM, and accented letters' base letters;
    // so do the glyphs the text cannot hold that have one (text_characters.h).
    bool transliterate = false;
    bool slides = false;  // the text is laid out as slides: the form feed parts pages
    bool oneRow = false;  // a title, drawn as it stands: every glyph is held
};

// Where a character stands in the file, from 1, counted in characters.
struct SourcePosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

struct UnmappableCharacter {
    SourcePosition at;
    char32_t character = 0;
    Unheld reason = Unheld::NoGlyph;
};

// How many characters of one kind transliteration replaced, and where the first stood.
struct ReplacementCount {
    ReplacementKind kind = ReplacementKind::Quote;
    std::size_t count = 0;
    SourcePosition first;
};

struct ImportedText {
    std::vector<std::uint8_t> text;
    // Every character the text cannot hold ("?" in the text): none in code page 437, or a
    // glyph whose byte the text reads as a line end, tab or page break; in the order of the
    // file.
    std::vector<UnmappableCharacter> unmappable;
    // One entry per kind met, in the order of ReplacementKind.
    std::vector<ReplacementCount> replacements;
};

// The text as code page 437 bytes, or why it cannot be one: it is not the UTF-8 it was said
// to be, or (refusing) it holds characters it cannot hold. Code page 437 bytes are taken as
// they are, with the meanings the text gives them: every byte is held.
Result<ImportedText> importText(std::span<const std::uint8_t> file, const ImportOptions& options);

// Expands each TAB to the next stop of 8 columns, counting only what the viewer shows of the
// line: tilde codes take no column, and neither does the text a command reads.
std::vector<std::uint8_t> expandTabs(std::span<const std::uint8_t> text);

}  // namespace selfdoc::image
