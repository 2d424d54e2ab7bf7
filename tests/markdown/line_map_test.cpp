// The map from converted lines back to the Markdown file: each byte of a converted line
// names the line and column of the character it came from.
#include "markdown/line_map.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "markdown/convert.h"

namespace selfdoc::markdown {

// Lets a failed comparison print a place as "3:11". It stands in the type's own namespace, outside
// the unnamed one, so that GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const SourcePlace& place) {
    return out << place.line << ":" << place.column;
}

namespace {

// Keeps the converted document next to its text split into lines, so that a test can name a place
// by the words standing there and not by counted numbers.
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
        // Real places count from 1, so a pair of zeros means the text was not found.
        return {0, 0};
    }
    // Asks the map about the first place where the text stands, so a text that occurs twice is
    // looked up at the earlier one: "second" is the word in the paragraph, not the one in the
    // selfdoc block.
    SourcePlace placeOf(std::string_view text) const {
        const auto [line, column] = find(text);
        return document.lines.placeOf(line, column);
    }
};

Converted convert(std::string_view markdown) {
    auto result = convertMarkdown(
        {reinterpret_cast<const std::uint8_t*>(markdown.data()), markdown.size()}, {});
    // The list starts with one empty string for the first line to fill. The empty string after the
    // last line end may stay, because find() only looks for text.
    Converted converted{std::move(*result), {""}};
    for (const std::uint8_t byte : converted.document.text) {
        if (byte == '\n') {
            converted.lines.emplace_back();
        } else if (byte != '\r') {
            converted.lines.back().push_back(static_cast<char>(byte));
        }
    }
    return converted;
}

// The numbers at the right are the source lines the tests expect. The sample has a single section,
// so there is no contents screen that would show "Part" before the heading does.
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
    // "A first **" takes ten columns, so the word starts at 11. In the next source line "and its "
    // takes eight, which puts "second" at 9, even after the two lines were joined.
    EXPECT_EQ(converted.placeOf("strong"), (SourcePlace{3, 11}));
    EXPECT_EQ(converted.placeOf("second"), (SourcePlace{4, 9}));
}

TEST(MarkdownLineMap, AColourCodeStandsAtTheTextItColours) {
    const Converted converted = convert(sample);
    // The converter adds this code itself. It takes the place of the word, column 11, and not that
    // of the asterisks at column 9.
    EXPECT_EQ(converted.placeOf("~1Bstrong"), (SourcePlace{3, 11}));
}

TEST(MarkdownLineMap, HeadingsItemsAndCellsKeepTheirPlaces) {
    const Converted converted = convert(sample);
    EXPECT_EQ(converted.placeOf("Part"), (SourcePlace{6, 4}));
    // The search starts at the letter after the first accented one. "- item " fills seven columns
    // and the accented letter the eighth, so this is column 9; counting bytes would give 10.
    EXPECT_EQ(converted.placeOf("l\x8Ave"), (SourcePlace{8, 9}));
    EXPECT_EQ(converted.placeOf("yz"), (SourcePlace{12, 7}));
}

TEST(MarkdownLineMap, SelfdocBlockLinesMapColumnForColumn) {
    const Converted converted = convert(sample);
    EXPECT_EQ(converted.placeOf("~/K"), (SourcePlace{15, 3}));
    // Here the author wrote the colour code, so it has a place of its own: two spaces, "~/K" and a
    // space come before it.
    EXPECT_EQ(converted.placeOf("~1E code"), (SourcePlace{15, 7}));
    EXPECT_EQ(converted.placeOf("~/J"), (SourcePlace{16, 8}));  // each line its own places
}

TEST(MarkdownLineMap, AWholeLineAndPaddingNameALineOnly) {
    const Converted converted = convert(sample);
    const auto [line, column] = converted.find("Part");
    // Column 0 asks about the whole line, and the answer has column 0 as well.
    EXPECT_EQ(converted.document.lines.placeOf(line, 0), (SourcePlace{6, 0}));
    // The padding after the first page's text belongs to the page's end.
    EXPECT_EQ(converted.document.lines.placeOf(20, 0).column, 0);
    // A line past the end of the map comes back unchanged.
    EXPECT_EQ(converted.document.lines.placeOf(1000, 4), (SourcePlace{1000, 4}));
}

}  // namespace
}  // namespace selfdoc::markdown
