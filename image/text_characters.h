// Which characters a document's text can hold, and as which byte: the one rule that the text
// import and every converter writing a document's text follow.
//
// The text is code page 437 bytes in lines. A character that code page 437 draws is held as
// the byte that draws it, except where the text gives that byte a meaning of its own:
//   - 0Ah and 0Dh end a line: U+25D9 (inverse white circle) and U+266A (eighth note), their
//     glyphs, are never held;
//   - 09h is a tab and becomes spaces: U+25CB (white circle) is held only when tabs are kept;
//   - 0Ch on a line of its own parts the pages of slides: under slides U+2640 (female sign)
//     is never held, wherever it stands.
// The control characters themselves (U+0000 to U+001F, U+007F) are held as their own bytes
// and keep their meaning: LF and CR end lines, TAB is a tab, FF parts slides; any other one
// shows the glyph of its byte. A title is one row drawn as it stands: there every glyph is
// held.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace selfdoc::image {

// What the text around a character makes of its bytes.
struct TextRules {
    bool keepTabs = false;  // 09h is stored as it is, and shows its glyph
    bool slides = false;    // a form feed on a line of its own ends a page
    bool oneRow = false;    // a title: no byte ends or parts anything
};

enum class Unheld : std::uint8_t {
    NoGlyph,    // code page 437 has no such character
    LineEnd,    // its byte ends a line
    Tab,        // its byte is a tab, which becomes spaces
    PageBreak,  // its byte parts slides
};

struct TextByte {
    std::optional<std::uint8_t> byte;  // none: the text cannot hold the character
    Unheld reason = Unheld::NoGlyph;   // why not, when there is no byte
};

// The byte that holds the character in a text under the rules, or why there is none.
TextByte textByteFor(char32_t character, const TextRules& rules);

// Why a character is not held, in words that follow its name ("U+25D9 ... shares its byte ...").
std::string_view unheldReason(Unheld reason);

}  // namespace selfdoc::image
