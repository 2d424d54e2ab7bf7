// The map from converted lines back to the Markdown file: each byte of a converted line
// names the line and column of the character it came from.
#include "markdown/line_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "markdown/convert.h"

namespace selfdoc::markdown {

// Checks that a position in converted text leads back to the right line and column of the
// Markdown. Most tests convert one sample, look a text up in the converted lines and compare the
// place the document's map gives with one counted by hand; the last builds a SourceIndex and a
// LineMap itself and compares them with a plain count from the start of the file. Lines and
// columns count from 1, and column 0 stands for a line as a whole. This operator is outside the
// unnamed namespace so that gtest finds it and prints places readably.
std::ostream& operator<<(std::ostream& out, const SourcePlace& place) {
    return out << place.line << ":" << place.column;
}

namespace {

// The lines are split from the text of the same document, so entry i is line i + 1 of its map.
struct Converted {
    ConvertedDocument document;
    std::vector<std::string> lines;

    // The converted line (from 1) and byte column (from 1) where the text first stands.
    std::pair<int, int> find(std::string_view text) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (const auto at = lines[i].find(text); at != std::string::npos) {
                return {static_cast<int>(i + 1), static_cast<int>(at + 1)};
            }
        }
        // Real lines and columns start at 1, so zeros cannot be mistaken for a match.
        return {0, 0};
    }
    // Asks for the place of the first byte of the text's first occurrence; a text that begins with
    // a colour code therefore asks about the code.
    SourcePlace placeOf(std::string_view text) const {
        const auto [line, column] = find(text);
        return document.lines.placeOf(line, column);
    }
};

Converted convert(std::string_view markdown) {
    auto result = convertMarkdown(
        {reinterpret_cast<const std::uint8_t*>(markdown.data()), markdown.size()}, {});
    Converted converted{std::move(*result), {""}};
    for (const std::uint8_t byte : converted.document.text) {
        if (byte == '\n') {
            // The last line end leaves an empty string at the back, in which no search for a
            // non-empty text can match.
            converted.lines.emplace_back();
        } else if (byte != '\r') {
            converted.lines.back().push_back(static_cast<char>(byte));
        }
    }
    return converted;
}

// The expected places use the line numbers at the right, so a line put in or taken out shifts the
// ones after it.
const char* const sample =
    "# Title\n"                     // 1
    "\n"                            // 2
    "A first **strong** line\n"     // 3
    "and its second, reflowed.\n"   // 4
    "\n"                            // 5
    "## Part\n"                     // 6
    "\n"                            // 7
    "- item \xC3\xA9l\xC3\xA8ve\n"  // 8: two-byte characters count as one column
    "\n"                            // 9
    "| h | cell |\n"                // 10
    "|---|------|\n"                // 11
    "| x | yz   |\n"                // 12
    "\n"                            // 13
    "```selfdoc\n"                  // 14
    "  ~/K ~1E code\n"              // 15
    "second ~/J\n"                  // 16
    "```\n";                        // 17

TEST(MarkdownLineMap, AReflowedWordKeepsItsPlace) {
    const Converted converted = convert(sample);
    EXPECT_EQ(converted.placeOf("strong"), (SourcePlace{3, 11}));
    EXPECT_EQ(converted.placeOf("second"), (SourcePlace{4, 9}));
}

TEST(MarkdownLineMap, AColourCodeStandsAtTheTextItColours) {
    const Converted converted = convert(sample);
    // The code is the converter's own, so it takes the place of the first letter and not that of
    // the asterisks at column 9.
    EXPECT_EQ(converted.placeOf("~1Bstrong"), (SourcePlace{3, 11}));
}

TEST(MarkdownLineMap, HeadingsItemsAndCellsKeepTheirPlaces) {
    const Converted converted = convert(sample);
    EXPECT_EQ(converted.placeOf("Part"), (SourcePlace{6, 4}));
    // The accented letter before it is two bytes but one column: "- item " fills 1 to 7, it stands
    // at 8 and the l at 9, where a count of bytes would give 10.
    EXPECT_EQ(converted.placeOf("l\x8Ave"), (SourcePlace{8, 9}));
    EXPECT_EQ(converted.placeOf("yz"), (SourcePlace{12, 7}));
}

TEST(MarkdownLineMap, SelfdocBlockLinesMapColumnForColumn) {
    const Converted converted = convert(sample);
    EXPECT_EQ(converted.placeOf("~/K"), (SourcePlace{15, 3}));
    // A colour code the author wrote keeps its own column: two blanks and "~/K " come before it,
    // hence 7.
    EXPECT_EQ(converted.placeOf("~1E code"), (SourcePlace{15, 7}));
    EXPECT_EQ(converted.placeOf("~/J"), (SourcePlace{16, 8}));  // each line its own places
}

TEST(MarkdownLineMap, AWholeLineAndPaddingNameALineOnly) {
    const Converted converted = convert(sample);
    const auto [line, column] = converted.find("Part");
    EXPECT_EQ(converted.document.lines.placeOf(line, 0), (SourcePlace{6, 0}));
    // The padding after the first page's text belongs to the page's end.
    EXPECT_EQ(converted.document.lines.placeOf(20, 0).column, 0);
    // A line past the end of the map comes back as it was asked for.
    EXPECT_EQ(converted.document.lines.placeOf(1000, 4), (SourcePlace{1000, 4}));
}

// The place of an offset counted out from the start of the file, character by character.
SourcePlace countedPlace(std::string_view file, std::uint32_t offset) {
    SourcePlace place{1, 1};
    for (std::size_t i = 0; i < std::min<std::size_t>(offset, file.size()); ++i) {
        if (file[i] == '\n') {
            place = {place.line + 1, 1};
        } else if ((static_cast<std::uint8_t>(file[i]) & 0xC0) != 0x80) {
            ++place.column;
        }
    }
    return place;
}

// Converted bytes come from the file in every order: on along a line, several from one
// character, back to an earlier one, past line ends and the end of the file.
TEST(MarkdownLineMap, EveryByteHasTheFilesOwnPlace) {
    // The literals are split where a letter such as b, c or d follows an escape, since it would be
    // read as a further hex digit.
    const std::string file = std::string(150, 'a') +
                             "\xC3\xA9"
                             "b\xE2\x80\x94"
                             "c\xF0\x9F\x98\x80"
                             "d\r\n\nshort\n" +
                             std::string(100, 'z');
    // The offsets at which characters begin, and the end of the file as one place more.
    std::vector<std::uint32_t> characters;
    for (std::uint32_t i = 0; i <= file.size(); ++i) {
        if (i == file.size() || (static_cast<std::uint8_t>(file[i]) & 0xC0) != 0x80) {
            characters.push_back(i);
        }
    }
    // Five orders of sources: forwards, backwards, each character one to three times over, every
    // second one, and jumps that reach five bytes past the end and come back.
    std::vector<std::vector<std::uint32_t>> lines{
        characters, {characters.rbegin(), characters.rend()}, {}, {}, {}};
    for (std::size_t i = 0; i < characters.size(); ++i) {
        lines[2].insert(lines[2].end(), i % 3 + 1, characters[i]);
        if (i % 2 == 0) {
            lines[3].push_back(characters[i]);
        }
    }
    lines[4] = {characters[152], static_cast<std::uint32_t>(file.size()),
                static_cast<std::uint32_t>(file.size() + 5), characters[3]};
    const SourceIndex index({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    LineMap map;
    for (const auto& sources : lines) {
        map.addLine(sources, index);
        map.repeatLine();        // padding
        map.addLine({}, index);  // an empty line
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::vector<std::uint32_t>& sources = lines[l];
        const int line = static_cast<int>(3 * l + 1);
        SCOPED_TRACE(line);
        const SourcePlace whole{countedPlace(file, sources.front()).line, 0};
        EXPECT_EQ(map.placeOf(line, 0), whole);
        EXPECT_EQ(map.placeOf(line + 1, 0), whole);
        // An empty line has no byte to name, so even column 1 gives just the line where the
        // sources before it began.
        EXPECT_EQ(map.placeOf(line + 2, 1), whole);
        for (int column = 1; column <= static_cast<int>(sources.size()) + 2; ++column) {
            // Columns past the end stay on the last byte: with four sources, columns 5 and 6 are
            // both answered by the fourth.
            const std::size_t byte = std::min<std::size_t>(column - 1, sources.size() - 1);
            const SourcePlace expected = countedPlace(file, sources[byte]);
            ASSERT_EQ(map.placeOf(line, column), expected) << "column " << column;
            ASSERT_EQ(map.placeOf(line + 1, column), expected) << "column " << column;
        }
    }
}

}  // namespace
}  // namespace selfdoc::markdown
