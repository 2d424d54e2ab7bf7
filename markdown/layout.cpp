// Reflow, tables, and writing lines as markup.
#include "markdown/layout.h"

#include <algorithm>
#include <numeric>

namespace selfdoc::markdown {
namespace {

constexpr std::uint8_t horizontal = 0xC4;
constexpr std::uint8_t vertical = 0xB3;

struct Word {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t spaceBefore = 0;  // index of the space glyph before it, or begin when none
    bool breakBefore = false;     // a hard break stands before it
};

std::vector<Word> wordsOf(const Glyphs& text) {
    std::vector<Word> words;
    std::size_t i = 0;
    bool hardBreak = false;
    std::size_t lastSpace = 0;
    bool spaced = false;
    while (i < text.size()) {
        if (text[i].hardBreak) {
            hardBreak = true;
            ++i;
            continue;
        }
        if (text[i].byte == ' ') {
            lastSpace = i;
            spaced = true;
            ++i;
            continue;
        }
        Word word{i, i, spaced ? lastSpace : i, hardBreak};
        while (i < text.size() && !text[i].hardBreak && text[i].byte != ' ') {
            ++i;
        }
        word.end = i;
        words.push_back(word);
        hardBreak = false;
        spaced = false;
    }
    return words;
}

Glyphs repeated(std::uint8_t byte, int count, std::uint8_t attribute, std::uint32_t source) {
    return Glyphs(static_cast<std::size_t>(std::max(count, 0)), Glyph{byte, attribute, source});
}

// The rule between rows: left, junction and right corner bytes.
Glyphs ruleLine(const std::vector<int>& widths, const std::uint8_t (&corners)[3],
                std::uint8_t attribute, std::uint32_t source) {
    Glyphs line{Glyph{corners[0], attribute, source}};
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const Glyphs run = repeated(horizontal, widths[c] + 2, attribute, source);
        line.insert(line.end(), run.begin(), run.end());
        line.push_back({c + 1 < widths.size() ? corners[1] : corners[2], attribute, source});
    }
    return line;
}

int naturalWidth(const Glyphs& cell) {
    int widest = 0;
    for (const Glyphs& line : reflow(cell, 1 << 16)) {
        widest = std::max(widest, static_cast<int>(line.size()));
    }
    return widest;
}

// Narrows the widest column, one column at a time, until the table fits or every column is
// as narrow as a cell can usefully be.
void narrowToFit(std::vector<int>& widths, int width) {
    constexpr int narrowest = 3;
    const auto total = [&widths] {
        return std::accumulate(widths.begin(), widths.end(), 0) +
               3 * static_cast<int>(widths.size()) + 1;
    };
    while (total() > width) {
        auto widest = std::max_element(widths.begin(), widths.end());
        if (widest == widths.end() || *widest <= narrowest) {
            return;
        }
        --*widest;
    }
}

}  // namespace

std::vector<Glyphs> reflow(const Glyphs& text, int width) {
    width = std::max(width, 1);
    std::vector<Glyphs> lines;
    Glyphs current;
    for (const Word& word : wordsOf(text)) {
        const auto length = static_cast<int>(word.end - word.begin);
        const auto used = static_cast<int>(current.size());
        if (!current.empty() && (word.breakBefore || used + 1 + length > width)) {
            lines.push_back(std::move(current));
            current.clear();
        } else if (!current.empty()) {
            current.push_back(text[word.spaceBefore]);
        } else if (word.breakBefore && lines.empty()) {
            lines.emplace_back();
        }
        for (std::size_t i = word.begin; i < word.end; ++i) {
            if (static_cast<int>(current.size()) == width) {
                lines.push_back(std::move(current));
                current.clear();
            }
            current.push_back(text[i]);
        }
    }
    if (!current.empty() || lines.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

std::vector<Glyphs> layOutTable(const std::vector<std::vector<Glyphs>>& rows, int width,
                                std::uint8_t borderAttribute) {
    std::size_t columns = 0;
    for (const auto& row : rows) {
        columns = std::max(columns, row.size());
    }
    std::vector<int> widths(columns, 1);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], naturalWidth(row[c]));
        }
    }
    narrowToFit(widths, width);
    const std::uint32_t first =
        rows.empty() || rows[0].empty() || rows[0][0].empty() ? 0 : rows[0][0].front().source;
    std::vector<Glyphs> out{ruleLine(widths, {0xDA, 0xC2, 0xBF}, borderAttribute, first)};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::vector<Glyphs>> cells(columns);
        std::size_t height = 1;
        for (std::size_t c = 0; c < columns; ++c) {
            cells[c] = c < rows[r].size() ? reflow(rows[r][c], widths[c]) : std::vector<Glyphs>{};
            height = std::max(height, cells[c].size());
        }
        const std::uint32_t source =
            !rows[r].empty() && !rows[r][0].empty() ? rows[r][0].front().source : first;
        for (std::size_t l = 0; l < height; ++l) {
            Glyphs line{Glyph{vertical, borderAttribute, source}};
            for (std::size_t c = 0; c < columns; ++c) {
                line.push_back({' ', borderAttribute, source});
                const Glyphs text = l < cells[c].size() ? cells[c][l] : Glyphs{};
                line.insert(line.end(), text.begin(), text.end());
                const Glyphs pad = repeated(' ', widths[c] + 1 - static_cast<int>(text.size()),
                                            borderAttribute, source);
                line.insert(line.end(), pad.begin(), pad.end());
                line.push_back({vertical, borderAttribute, source});
            }
            out.push_back(std::move(line));
        }
        if (r == 0 && rows.size() > 1) {
            out.push_back(ruleLine(widths, {0xC3, 0xC5, 0xB4}, borderAttribute, source));
        }
    }
    out.push_back(ruleLine(widths, {0xC0, 0xC1, 0xD9}, borderAttribute, first));
    return out;
}

void TextWriter::push(OutputLine& out, std::uint8_t byte, std::uint32_t source) const {
    out.bytes.push_back(byte);
    out.sources.push_back(source);
}

void TextWriter::colour(OutputLine& out, std::uint8_t attribute, std::uint32_t source) const {
    constexpr char digits[] = "0123456789ABCDEF";
    push(out, '~', source);
    push(out, static_cast<std::uint8_t>(digits[attribute >> 4]), source);
    push(out, static_cast<std::uint8_t>(digits[attribute & 0x0F]), source);
}

void TextWriter::line(const Glyphs& glyphs, std::uint32_t source,
                      const std::vector<std::uint8_t>& markup) {
    OutputLine out;
    for (const std::uint8_t byte : markup) {
        push(out, byte, source);
    }
    // After the author's own markup the colour is not known; otherwise every line starts
    // in the body colour, as the line before ended.
    int current = afterMarkup_ ? -1 : body_;
    afterMarkup_ = false;
    for (const Glyph& glyph : glyphs) {
        if (glyph.attribute != current) {
            colour(out, glyph.attribute, glyph.source);
            current = glyph.attribute;
        }
        push(out, glyph.byte, glyph.source);
        if (glyph.byte == '~') {
            push(out, '~', glyph.source);
        }
    }
    if (current != body_ && !glyphs.empty()) {
        colour(out, body_, glyphs.back().source);
    }
    lines_.push_back(std::move(out));
}

void TextWriter::markupLine(std::vector<std::uint8_t> bytes, std::vector<std::uint32_t> sources) {
    lines_.push_back({std::move(bytes), std::move(sources), false, true});
    afterMarkup_ = true;
}

void TextWriter::blank(std::uint32_t source) {
    (void)source;
    lines_.push_back({});
}

void TextWriter::pageBreak(std::uint32_t source) {
    lines_.push_back({{0x0C}, {source}, true});
}

void TextWriter::separate(std::uint32_t source) {
    if (lines_.empty() || lines_.back().pageBreak || lines_.back().bytes.empty()) {
        return;
    }
    blank(source);
}

}  // namespace selfdoc::markdown
