// Laying converted text out in lines: paragraphs reflowed to a width, tables in boxes, and
// the lines written out with the colour codes and escaped tildes of the markup.
#pragma once

#include <cstdint>
#include <vector>

#include "markdown/characters.h"

namespace selfdoc::markdown {

inline constexpr int textWidth = 78;    // the widest reflowed line
inline constexpr int screenWidth = 80;  // the widest line the screen shows

// Lines of at most width glyphs, broken between words; a word wider than that is split.
// Hard breaks end a line where they stand.
std::vector<Glyphs> reflow(const Glyphs& text, int width);

// A table in single-line boxes: columns as wide as their content, narrowed and wrapped
// within their cells while the table would be wider than width. Row 0 is the header.
std::vector<Glyphs> layOutTable(const std::vector<std::vector<Glyphs>>& rows, int width,
                                std::uint8_t borderAttribute);

// One line of converted text: its bytes and, for each, the place of the file it came from.
struct OutputLine {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> sources;
    bool pageBreak = false;  // a line that only parts pages
    bool authored = false;   // the author's own markup, as written
};

// Writes glyph lines as markup. Every line ends in the body colour, so a line shows the
// same wherever the view starts.
class TextWriter {
  public:
    explicit TextWriter(std::uint8_t body) : body_(body) {}

    // markup: bytes written as they are before the glyphs (a label marker).
    void line(const Glyphs& glyphs, std::uint32_t source,
              const std::vector<std::uint8_t>& markup = {});
    // A line of the author's own markup, written as it is; its colour is not known after.
    void markupLine(std::vector<std::uint8_t> bytes, std::vector<std::uint32_t> sources);
    void blank(std::uint32_t source);
    void pageBreak(std::uint32_t source);
    // A blank line unless the page has just begun or already ends in one.
    void separate(std::uint32_t source);

    std::vector<OutputLine>& lines() { return lines_; }

  private:
    void push(OutputLine& out, std::uint8_t byte, std::uint32_t source) const;
    void colour(OutputLine& out, std::uint8_t attribute, std::uint32_t source) const;

    std::uint8_t body_;
    bool afterMarkup_ = false;
    std::vector<OutputLine> lines_;
};

}  // namespace selfdoc::markdown
