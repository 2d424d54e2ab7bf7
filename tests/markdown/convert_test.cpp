// The conversion of Markdown into markup, one rule a row: what the author writes, and the
// lines of markup it becomes (code page 437 bytes; runs of empty lines shown as one).
#include "markdown/convert.h"

#include <gtest/gtest.h>

#include <string>

namespace selfdoc::markdown {
namespace {

// Runs short Markdown strings through convertMarkdown and checks the text, title, diagnostics and
// step count that come back. The rule rows go through converted and then shown, which levels out
// line ends and padding; the section and slide tests go through linesOf instead, because there the
// position of a line on its screen is what is tested. Text that must be refused is given straight
// to convertMarkdown, since converted throws on a refusal. The span made here points into the
// caller's text, which must outlive its use.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A refusal becomes an exception carrying the converter's message, so a test that expects a
// document fails with the reason and never reads a missing result.
ConvertedDocument converted(std::string_view markdown, ConvertOptions options = {}) {
    auto result = convertMarkdown(bytesOf(markdown), options);
    if (!result) {
        throw std::runtime_error(result.error().message);
    }
    return std::move(*result);
}

// The text with LF line ends, the padding of the last screen dropped and each run of empty
// lines shown as one.
std::string shown(const ConvertedDocument& document) {
    std::string text;
    for (const std::uint8_t byte : document.text) {
        if (byte == '\r') {
            continue;
        }
        // Two line ends in a row are one finished line and one empty line, so a third is dropped:
        // "a\n\n\n\nb" becomes "a\n\nb".
        if (byte == '\n' && text.ends_with("\n\n")) {
            continue;
        }
        text.push_back(static_cast<char>(byte));
    }
    // The loop above leaves at most two line ends at the end; taking one off keeps the end of the
    // last line of text itself.
    while (text.ends_with("\n\n")) {
        text.pop_back();
    }
    return text;
}

// Here the number is a count of copies. The later overload takes a std::size_t and reads it as a
// length in bytes, so the type of the argument decides which one is called.
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// The name becomes part of the gtest name, so it must be unique among the rows and hold only
// letters, digits and underscores. The markup is compared after shown, so it is written with bare
// LF and at most one empty line in a row.
struct Rule {
    const char* name;
    std::string markdown;
    std::string markup;
};

// Widths in the rows follow from 78 columns. Fifteen times "word" with blanks takes 74, and "
// wordy" would make 80, so it wraps. The wide table is 37 + 38 cells and three borders, 78 in all;
// its first column has 35 cells for text between two blanks, so 40 x split into 35 and 5. Of 25
// quote levels 19 bars are drawn, 38 columns, as a twentieth would pass half the line.
const Rule rules[] = {
    {"TheFirstLevelOneHeadingIsTheTitle", "# Notes\n\nText.\n", "~1F~1ENotes~1F\n\nText.\n"},
    {"ParagraphsReflowToSeventyEightColumns",
     "word word word word word word word word word word word word word word word wordy\n",
     "word word word word word word word word word word word word word word word\nwordy\n"},
    {"AWordWiderThanTheLineIsSplit",
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaab\n",
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\naaaaaab\n"},
    {"SoftLineBreaksJoinAndHardOnesStay", "one\ntwo\\\nthree  \nfour\n", "one two\nthree\nfour\n"},
    {"BulletsComeFromTheUpperHalf", "- a\n- b\n  - c\n    - d\n",
     "\xFE a\n\xFE b\n  \xAF c\n    \xFA d\n"},
    {"OrderedListsAreNumbered", "3. x\n4. y\n", "3. x\n4. y\n"},
    {"ListItemsReflowUnderTheirText",
     "- word word word word word word word word word word word word word word word word "
     "word\n",
     "\xFE word word word word word word word word word word word word word word word\n"
     "  word word\n"},
    {"StrongEmphasisAndCodeHaveTheirColours", "**s** *e* `c`\n", "~1F~1Bs~1F ~1De~1F ~1Ac~1F\n"},
    {"LinksGetANumberAndTheirAddressAtTheEnd", "[site](http://x.org) and <http://y.org>\n",
     "~1F~1Csite[1]~1F and ~1Chttp://y.org~1F\n\n~1C[1] ~1Fhttp://x.org\n"},
    {"ImagesShowTheirAltText", "![a cat](cat.png)\n", "[image: a cat]\n"},
    {"QuotesHaveABarAtTheLeft", "> said\n> so\n", "~1F~13\xB3 said so~1F\n"},
    {"QuotesNestedPastHalfTheLineGoNoDeeper", std::string(25, '>') + "deep\n",
     "~1F~13" + repeated("\xB3 ", 19) + "deep~1F\n"},
    {"AThematicBreakIsARule", "a\n\n---\n\nb\n",
     "a\n\n"
     "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
     "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
     "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
     "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\n\nb\n"},
    {"CodeBlocksAreVerbatimInTheCodeColour", "```\n  a  b\n~x\n```\n",
     "~1F~17  a  b~1F\n~17~~x~1F\n"},
    {"TablesAreDrawnInSingleLines", "| a | bb |\n|---|---|\n| ccc | d |\n",
     "\xDA\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF\n"
     "\xB3 ~1Ba~1F   \xB3 ~1Bbb~1F \xB3\n"
     "\xC3\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xB4\n"
     "\xB3 ccc \xB3 d  \xB3\n"
     "\xC0\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xD9\n"},
    {"ATableTooWideWrapsWithinItsCells",
     "| a | b |\n|---|---|\n| " + std::string(40, 'x') +
         " | one two three four five six seven "
         "eight nine ten eleven |\n",
     "\xDA" + std::string(37, '\xC4') + "\xC2" + std::string(38, '\xC4') + "\xBF\n" +
         "\xB3 ~1Ba~1F" + std::string(35, ' ') + "\xB3 ~1Bb~1F" + std::string(36, ' ') + "\xB3\n" +
         "\xC3" + std::string(37, '\xC4') + "\xC5" + std::string(38, '\xC4') + "\xB4\n" + "\xB3 " +
         std::string(35, 'x') + " \xB3 one two three four five six seven    \xB3\n" + "\xB3 xxxxx" +
         std::string(31, ' ') + "\xB3 eight nine ten eleven" + std::string(16, ' ') + "\xB3\n" +
         "\xC0" + std::string(37, '\xC4') + "\xC1" + std::string(38, '\xC4') + "\xD9\n"},
    {"HtmlIsShownAsText", "<b>x</b>\n", "<b>x</b>\n"},
    {"EveryTildeIsEscaped", "a ~ b ~~~ c\n", "a ~~ b ~~~~~~ c\n"},
    {"SelfdocBlocksPassThroughAsMarkup", "```selfdoc\n~/W~1Ewait\n```\n", "~/W~1Ewait\n"},
    {"UnicodeBecomesCodePage437", "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D\n", "caf\x82 \"q\"\n"},
    {"EntitiesAreTheirCharacters", "&amp; &#233; &copy;\n", "& \x82 (c)\n"},
};

class ConversionRule : public ::testing::TestWithParam<Rule> {};

TEST_P(ConversionRule, Converts) {
    EXPECT_EQ(shown(converted(GetParam().markdown)), GetParam().markup);
}

INSTANTIATE_TEST_SUITE_P(Markdown, ConversionRule, ::testing::ValuesIn(rules),
                         [](const auto& rule) { return std::string(rule.param.name); });

}  // namespace
}  // namespace selfdoc::markdown

namespace selfdoc::markdown {
namespace {

// Keeps the empty lines and the padding, so that an index is a row counted from the top of the
// document. Each LF opens a new string and the one after the last LF is taken off: "a\nb\n" gives
// "a" and "b". This counts on the text ending with a line end.
std::vector<std::string> linesOf(const ConvertedDocument& document) {
    std::vector<std::string> lines(1);
    for (const std::uint8_t byte : document.text) {
        if (byte == '\n') {
            lines.emplace_back();
        } else if (byte != '\r') {
            lines.back().push_back(static_cast<char>(byte));
        }
    }
    lines.pop_back();
    return lines;
}

// The lines one converted screen fills, padding included; screen n, counted from 0, begins at
// index n * screen.
constexpr std::size_t screen = 23;

TEST(MarkdownSections, EachStartsAScreenAndTheContentsScreenNamesThemByKey) {
    const auto lines = linesOf(converted("# T\n\nIntro.\n\n## One\n\na\n\n## Two\n\nb\n"));
    ASSERT_EQ(lines.size(), 3 * screen);
    EXPECT_EQ(lines[0], "~1F~1ET~1F");  // the text area's colour comes first
    EXPECT_EQ(lines[2], "Intro.");
    EXPECT_EQ(lines[4], "~1EF1~1F  One");
    EXPECT_EQ(lines[5], "~1EF2~1F  Two");
    EXPECT_EQ(lines[screen], "~#1~1EOne~1F");
    EXPECT_EQ(lines[2 * screen], "~#2~1ETwo~1F");
}

// Eleven sections and the contents make twelve screens. The tenth is listed under F10 but its
// label is written with the digit 0; the eleventh gets a screen of its own, with neither a label
// nor a line in the contents.
TEST(MarkdownSections, OnlyTheFirstTenCarryLabels) {
    std::string markdown;
    for (int i = 1; i <= 11; ++i) {
        markdown += "## S" + std::to_string(i) + "\n\n";
    }
    const auto lines = linesOf(converted(markdown));
    ASSERT_EQ(lines.size(), 12 * screen);
    EXPECT_EQ(lines[9], "~1EF10~1F  S10");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[10 * screen], "~#0~1ES10~1F");
    EXPECT_EQ(lines[11 * screen], "~1ES11~1F");
}

// The text before the heading still fills a screen, and the lone section still carries label 1.
TEST(MarkdownSections, OneSectionHasNoContentsScreen) {
    const auto lines = linesOf(converted("Intro.\n\n## Only\n\ntext\n"));
    ASSERT_EQ(lines.size(), 2 * screen);
    EXPECT_EQ(lines[0], "Intro.");
    EXPECT_EQ(lines[screen], "~#1~1EOnly~1F");
}

TEST(MarkdownSections, DeeperHeadingsAreLinesInTheHeadingColour) {
    EXPECT_EQ(linesOf(converted("### Deep\n\ntext\n"))[0], "~1F~1EDeep~1F");
}

// With slides set the break leaves no rule behind; without it the same Markdown gives the drawn
// line of the AThematicBreakIsARule row.
TEST(MarkdownSlides, AThematicBreakStartsANewScreen) {
    ConvertOptions slides;
    slides.slides = true;
    const auto lines = linesOf(converted("a\n\n---\n\nb\n", slides));
    ASSERT_EQ(lines.size(), 2 * screen);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[screen], "b");
}

// The title is held as bare bytes without colour codes, and a later heading of the same level does
// not replace it.
TEST(MarkdownTitle, IsTheFirstLevelOneHeading) {
    EXPECT_EQ(converted("# First\n\n# Second\n").title,
              std::vector<std::uint8_t>({'F', 'i', 'r', 's', 't'}));
    EXPECT_TRUE(converted("text\n").title.empty());
}

TEST(MarkdownFindings, ACharacterNoDocumentHoldsIsAnError) {
    // U+25D9 is drawn by byte 0Ah, which ends a line; U+4E2D has no code page 437 form.
    const auto document = converted("ab \xE2\x97\x99 \xE4\xB8\xAD\n");
    ASSERT_EQ(document.diagnostics.size(), 2u);
    EXPECT_EQ(document.diagnostics[0].gravity, Gravity::Error);
    EXPECT_EQ(document.diagnostics[0].at.line, 1);
    // Columns count characters, not bytes: "ab " takes 1 to 3, the three-byte glyph is column 4,
    // the blank 5 and the next character 6.
    EXPECT_EQ(document.diagnostics[0].at.column, 4);
    EXPECT_EQ(document.diagnostics[0].name, "control-glyph");
    EXPECT_EQ(document.diagnostics[1].at.column, 6);
    EXPECT_EQ(document.diagnostics[1].name, "unmappable-character");
}

TEST(MarkdownFindings, HtmlIsAWarningAndAWideCodeLineANote) {
    const auto document = converted("<i>x</i>\n\n```\n" + std::string(81, 'c') + "\n```\n");
    ASSERT_EQ(document.diagnostics.size(), 3u);  // both tags of the HTML, the code line
    EXPECT_EQ(document.diagnostics[0].gravity, Gravity::Warning);
    EXPECT_EQ(document.diagnostics[0].name, "html");
    EXPECT_EQ(document.diagnostics[2].gravity, Gravity::Note);
    EXPECT_EQ(document.diagnostics[2].at.line, 4);
}

TEST(MarkdownFindings, AFileThatIsNotUtf8IsRefused) {
    const auto result = convertMarkdown(bytesOf("ok\nbad \xFF\n"), {});
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("line 2, column 5"), std::string::npos);
}

// The converter's own bullets, boxes, bars and rules never use a byte below 20h; a glyph the
// author types is held as its byte, as a text holds it (here U+2191, the up arrow, 18h).
TEST(MarkdownText, LaysOutWithNoByteBelowTwentyHex) {
    const auto document =
        converted("# T\n\n- a\n  - b\n\n| x | y |\n|---|---|\n| 1 | 2 |\n\n> q\n\n---\n");
    for (const auto& line : linesOf(document)) {
        for (const char c : line) {
            // Where char is signed, a box byte such as C4h would be negative and fail the
            // comparison without the cast.
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
        }
    }
    const auto typed = linesOf(converted("up \xE2\x86\x91\n"));
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed[0], "up \x18");
}

// Shapes of file that once took work in the square of their size: one line that reflows
// into thousands, quotes nested so deep that every converted line carries the bars, and
// lists nested as deep.
struct Shape {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; the size comes as an
    // argument because the test builds each shape at two sizes.
    std::string (*of)(std::size_t size);
    std::size_t size;
};

// The piece again and again, to at least size bytes.
std::string repeated(const std::string& piece, std::size_t size) {
    std::string text;
    // Whole pieces are added, so the text may run past size by less than one piece; the piece must
    // not be empty, or the loop would not end.
    while (text.size() < size) {
        text += piece;
    }
    return text;
}

const Shape shapes[] = {
    {"one long word", [](std::size_t size) { return std::string(size, 'x') + "\n"; }, 10'000},
    {"one long line of words", [](std::size_t size) { return repeated("word ", size) + "\n"; },
     10'000},
    {"nested quotes", [](std::size_t size) { return std::string(size, '>') + "deep\n"; }, 2'000},
    {"nested quotes around a long line",
     [](std::size_t size) {
         return std::string(size / 2, '>') + std::string(size / 2, 'x') + "\n";
     },
     4'000},
    {"nested lists", [](std::size_t size) { return repeated("- ", size) + "deep\n"; }, 4'000},
};

// Twice the file, about twice the work (counted, not timed).
TEST(MarkdownConversion, TakesWorkInProportionToTheFile) {
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const auto steps = [&shape](std::size_t size) {
            return static_cast<double>(converted(shape.of(size)).steps);
        };
        const double once = steps(shape.size);
        EXPECT_GT(once, 0);
        // Work in proportion to the file gives a ratio near 2 and work in its square one near 4;
        // 2.5 leaves room for fixed costs and still tells them apart.
        EXPECT_LT(steps(2 * shape.size), 2.5 * once);
    }
}

}  // namespace
}  // namespace selfdoc::markdown
