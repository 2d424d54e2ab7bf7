// The author's checks on small documents: each gives the finding it must, where it must, and
// clean documents give none.
#include "check/check_document.h"

#include <gtest/gtest.h>

#include <string>

namespace selfdoc::check {
namespace {

// The span points into the string and copies nothing, so the string must outlive it. Reading chars
// through std::uint8_t is allowed, and bytes from 80h up come out as 128 to 255 whatever the sign
// of char.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Runs the check under the fixed title "Test". The temporary string made for the title lives until
// the whole return expression is done, so its span holds for the call of checkText.
CheckedDocument checked(const std::string& text, CheckOptions options = {}) {
    return checkText(bytesOf(text), bytesOf("Test"), options);
}

// One "line:column name: message" row per finding, in the order given. No findings give an empty
// string, which the tests of clean documents compare with.
std::string describe(const Findings& findings) {
    std::string text;
    for (const Finding& f : findings) {
        text += std::to_string(f.line) + ":" + std::to_string(f.column) + " " + f.name + ": " +
                f.message + "\n";
    }
    return text;
}

// Lines "filler 0" on, with the given lines put in at their indexes.
std::string lines(int count, const std::vector<std::pair<int, std::string>>& special) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string content = "filler " + std::to_string(i);
        for (const auto& [index, line] : special) {
            content = index == i ? line : content;
        }
        text += content + "\n";
    }
    return text;
}

// Gives no line end; the caller adds it. The width must not be negative: the cast would turn it
// into a huge size and the string constructor would throw.
std::string line(int width, char filler = 'x') {
    return std::string(static_cast<std::size_t>(width), filler);
}

TEST(CheckDocument, EachSmallDocumentGivesItsFinding) {
    // Columns count from 1 and include the codes themselves. After "~/O" and 80 characters, "~/N"
    // starts at 3 + 80 + 1 = 84. The texts of 81, 64 and 124 characters for header, footer and
    // command are each expected to be too long.
    const struct {
        const char* name;
        std::string text;
        std::string finding;  // the check's name
        int line;
        int column;
        // Only a part is compared, so the rest of a message can be reworded without touching the
        // table.
        std::string wording;  // part of the message
    } cases[] = {
        {"code past the 80 columns", line(80) + "~/W\n", "unread-code", 1, 81,
         "scrolled right to column offset 20"},
        {"colour past the columns, read by no scroll", line(1100, 'y') + "~1F\n", "unread-code", 1,
         1101, "no sideways scroll reads it"},
        {"80 hidden characters count", "~/O" + line(80) + "~/N\n", "unread-code", 1, 84, "~/N"},
        {"header too long", "~/H{" + line(81) + "}\n", "header-too-long", 1, 1, "81 characters"},
        {"footer too long", "~/F{" + line(64) + "}\n", "footer-too-long", 1, 1, "64 characters"},
        {"digit command without its label", "go ~/5\n", "missing-label", 1, 4, "\"5\""},
        {"label no key reaches", "~#x here\n", "unreachable-label", 1, 1, "\"x\""},
        {"label of the line end", "here ~#\n", "unreachable-label", 1, 6, "line end"},
        {"unknown command", "a~/?b\n", "unknown-command", 1, 2, "\"~/?\""},
        {"small letter", "a~/sb\n", "unknown-command", 1, 2, "capital letters"},
        {"command at the line end", "a~/\n", "unknown-command", 1, 2, "end of a line"},
        {"unclosed header", "~/H{title\n", "unclosed-brace", 1, 1, "no closing"},
        {"unclosed search", "x ~/{find\n", "unclosed-brace", 1, 3, "~/{"},
        {"header without text", "~/Hx\n", "missing-text", 1, 1, "blanks the header"},
        {"run without text", "~/X\n", "missing-text", 1, 1, "no command is run"},
        {"broken colour", "~1Gx\n", "bad-colour-code", 1, 1, "\"1G\" shows as text"},
        {"colour cut by the line end", "ab~4\n", "bad-colour-code", 1, 3, "end of the line"},
        {"hidden for good", "a~/Ob\nc\n", "hidden-text", 1, 2, "no \"~/N\""},
        {"a command is listed", "~/X{ls -l}\n", "run-command", 1, 1, "\"ls -l\""},
        {"command too long", "~/X{" + line(124) + "}\n", "command-too-long", 1, 1, "124 bytes"},
        {"wide line", line(85) + "\n", "wide-line", 1, 81, "85 columns"},
        {"wide lines, told once", "a\n" + line(90) + "\n" + line(95) + "\n" + line(99) + "\n",
         "wide-line", 2, 81,
         "90 columns; the row holds 80, and the rest shows only when "
         "scrolled right (and 2 more lines are wider than 80 columns)"},
        {"unmappable", "ok\nab\xE2\x82\xAC\n", "unmappable-character", 2, 3, "U+20AC"},
        {"unmappable with a near form", "\xC2\xA9 2024\n", "unmappable-character", 1, 1,
         "makes it \"(c)\""},
        {"too large", std::string(60000, 'x'), "text-too-large", 0, 0, "too large"},
        {"nearly too large", line(70) + "\n" + std::string(54000, 'y') + "\n", "text-size", 0, 0,
         "of the 59544 bytes"},
        {"a loop the viewer stops", "top\n~/T\n", "cycle-stopped", 2, 1, "\"~/T\""},
        {"a wait behind a jump", lines(50, {{30, "~/T~/W"}}), "wait-never-reached", 31, 4,
         "never reached"},
        {"a wait after a quit", "bye~/Q\n~/W\n", "wait-never-reached", 2, 1, "never reached"},
        {"a label every jump passes by",
         lines(50, {{5, "~#1 first"}, {23, "~/T"}, {40, "~#1 second"}, {49, "~/T"}}),
         "label-never-reached", 41, 1, "\"1\""},
        {"keys locked for good", "~/P locked\n", "lock-never-released", 1, 1, "~/R"},
    };
    for (const auto& c : cases) {
        const CheckedDocument result = checked(c.text);
        bool found = false;
        for (const Finding& f : result.findings) {
            if (f.name == c.finding) {
                found = true;
                EXPECT_EQ(f.line, c.line) << c.name;
                EXPECT_EQ(f.column, c.column) << c.name;
                EXPECT_NE(f.message.find(c.wording), std::string::npos)
                    << c.name << ": " << f.message;
            }
        }
        // Without this a check that never fires would pass, as the comparisons above run only on a
        // match. The message lists what was found instead.
        EXPECT_TRUE(found) << c.name << " gave:\n" << describe(result.findings);
    }
}

// What the reader would meet and the markup does not show: each case with the one finding
// it must give, where it must.
TEST(CheckDocument, EachMistakeAReaderWouldMeetIsFound) {
    // The scroll cases rest on steps of 20 columns. With 19 characters before "~1F" the "~" is
    // byte 19, so offset 20 starts at "1F". With 90 before "~/H{A long title}", offset 100 falls
    // 10 bytes into the code and leaves " title}". In "~f7" the top bit of f means blinking, which
    // leaves background 7 under text colour 7.
    const struct {
        const char* name;
        std::string text;
        // Set for the two form feed cases, where the text is laid out as pages and a form feed has
        // to stand on a line of its own.
        bool slides;
        std::string finding;
        int line;
        // Column 0 marks a finding on a line as a whole, as for the text of 10001 lines.
        int column;
        std::string wording;
        Severity severity;
    } cases[] = {
        {"a quit on the first screen", "one\nbye~/Q\n", false, "quit-at-start", 2, 4,
         "ends the document as soon as it starts", Severity::Warning},
        {"a quit behind a jump", "~/1 go~/Q\n~#1 x\n", false, "quit-at-start", 1, 7,
         "before the reader can press a key", Severity::Warning},
        {"a form feed inside a line", "one\ntwo\fthree\n", true, "stray-form-feed", 2, 4,
         "shows as \"\xE2\x99\x80\"", Severity::Warning},
        {"a form feed before text", "one\n\ftwo\n", true, "stray-form-feed", 2, 1,
         "not on a line of its own", Severity::Warning},
        {"text in its background colour", "~11hidden\n", false, "invisible-colour", 1, 1,
         "\"~11\" draws the text after it in the colour of its background", Severity::Warning},
        {"blinking in its background colour", "ok\nand ~f7this\n", false, "invisible-colour", 2, 5,
         "\"~f7\"", Severity::Warning},
        {"the colour runs on to the next line", "~00\nunseen\n", false, "invisible-colour", 1, 1,
         "cannot be seen", Severity::Warning},
        {"more lines than the Row field counts", std::string(10001, '\n'), false, "too-many-lines",
         10000, 0, "has 10001 lines", Severity::Warning},
        {"a colour code a scroll cuts", line(19) + "~1F" + line(80) + "\n", false,
         "code-cut-by-scroll", 1, 20, "offset 20, the row starts inside \"~1F\": \"1F\"",
         Severity::Warning},
        {"a code past the 80 columns a scroll cuts", line(98) + "~4E" + line(10) + "\n", false,
         "code-cut-by-scroll", 1, 99, "offset 100, the row starts inside \"~4E\": \"E\"",
         Severity::Warning},
        {"a header text a scroll cuts", line(90) + "~/H{A long title}" + "\n", false,
         "code-cut-by-scroll", 1, 91, "inside \"~/H\": \" title}\" shows as text",
         Severity::Warning},
    };
    for (const auto& c : cases) {
        CheckOptions options;
        options.slides = c.slides;
        const CheckedDocument result = checked(c.text, options);
        // A count instead of a flag: the mistake must be told exactly once, so a second report at
        // the same place fails too.
        int found = 0;
        for (const Finding& f : result.findings) {
            if (f.name == c.finding) {
                ++found;
                EXPECT_EQ(f.line, c.line) << c.name;
                EXPECT_EQ(f.column, c.column) << c.name;
                EXPECT_EQ(f.severity, c.severity) << c.name;
                EXPECT_NE(f.message.find(c.wording), std::string::npos)
                    << c.name << ": " << f.message;
            }
        }
        EXPECT_EQ(found, 1) << c.name << " gave:\n" << describe(result.findings);
    }
}

// Alike, but meant: nothing is found (a note on a wide line aside).
TEST(CheckDocument, WhatAReaderSeesAsMeantGivesNoFinding) {
    const struct {
        std::string text;
        bool slides;
    } cases[] = {
        {"Press a key to leave ~/W~/Q\n", false},
        {"top\n" + std::string(30, '\n') + "bye~/Q\n", false},
        {"~11\n~1Fshown\n", false},
        {"~77    \n~1F\n", false},
        {"~97blinking\n", false},
        {"one\n\f\ntwo\n", true},
        // Under --slides the same glyph is refused as one the text cannot hold.
        {"two\xE2\x99\x80three\n", false},
        {std::string(9999, '\n'), false},
        {line(20) + "~1F" + line(70) + "\n", false},
    };
    for (const auto& c : cases) {
        CheckOptions options;
        options.slides = c.slides;
        Findings found = checked(c.text, options).findings;
        // The case with 20 + 70 characters is 90 columns wide and earns a note for it. Warnings
        // and errors stay in the list and fail the comparison below.
        std::erase_if(found, [](const Finding& f) { return f.severity == Severity::Note; });
        // The name of the case is its first 40 bytes, as one of the texts is 9999 line ends long.
        EXPECT_EQ(describe(found), "") << c.text.substr(0, 40);
    }
}

TEST(CheckDocument, CleanDocumentsGiveNoFinding) {
    // Several cases sit right at a limit: after 79 characters "~/W" starts in column 80 and is
    // still read, and a header of 80 and a footer of 63 characters still fit, one less than the
    // lengths refused in the first table. Nothing is filtered here, so even a note fails a case.
    const std::string cases[] = {
        "",
        "Plain text.\n",
        "~4EColour~1F and ~~tilde and ~{brace}\n",
        line(80) + "\n",
        line(79) + "~/W\n",
        "~/H{" + line(80) + "}~/F{" + line(63) + "}\n",
        "~#1 one\n~#2 two\n~#1 one again\nJump: ~/R\n",
        "~/Oshh~/N shown\n",
        line(80) + "~#1\n~/1 a label past the columns is still found\n",
        "A menu: press F1 or F2 ~/P\n" + std::string(30, '\n') + "~#1 one ~/R\n" +
            std::string(30, '\n') + "~#2 two ~/R\n",
        "~/W first\n~/W second\n",
        "~/S scrolls\nand on\n",
    };
    for (const std::string& text : cases) {
        const CheckedDocument result = checked(text);
        EXPECT_EQ(describe(result.findings), "") << text;
        // Having no findings is not enough: the document must also have been built, the empty text
        // included.
        EXPECT_TRUE(result.image) << text;
    }
}

// 300 lines, each searching for the label of the line seven on: every key lands on a screen
// whose searches the viewer has to stop, and the run of all its screens takes more machine
// calls than a run between two keys may; the check still follows every screen.
TEST(CheckDocument, ARingOfSearchesIsFollowedToTheEnd) {
    std::string text;
    for (int n = 0; n < 300; ++n) {
        text += "label " + std::to_string(n) + " line ~/{label " + std::to_string((n + 7) % 300) +
                "}\n";
    }
    const CheckedDocument result = checked(text);
    ASSERT_TRUE(result.image) << describe(result.findings);
    bool loops = false;
    for (const Finding& f : result.findings) {
        // A "run-cut" finding would mean that a limit ended the run early, and the loops found
        // would then prove nothing about the remaining screens.
        EXPECT_NE(f.name, "run-cut") << f.message;
        loops = loops || f.name == "cycle-stopped";
    }
    EXPECT_TRUE(loops);
}

TEST(CheckDocument, EveryUnmappableCharacterIsToldUpToALimit) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "x\xE2\x82\xAC\n";
    }
    const CheckedDocument result = checked(text);
    ASSERT_EQ(result.findings.size(), unmappableShown + 1) << describe(result.findings);
    EXPECT_EQ(result.findings[49].line, 50);
    EXPECT_EQ(result.findings[49].column, 2);
    EXPECT_EQ(result.findings[50].line, 51);
    EXPECT_NE(result.findings[50].message.find("and 10 more"), std::string::npos);
    EXPECT_FALSE(result.image);
}

// Glyphs whose bytes the text reads as a line end, a tab or a page break: each an error at
// its own line and column of the input, with the near form --transliterate would store.
TEST(CheckDocument, GlyphsTheTextCannotHoldAreErrorsWhereTheyStand) {
    CheckOptions slides;
    slides.slides = true;
    const struct {
        const char* name;
        std::string text;
        CheckOptions options;
        int line;
        int column;
        const char* message;
    } cases[] = {
        {"inverse white circle",
         "ok\na \u25D9 b\n",
         {},
         2,
         3,
         "U+25D9 \"\u25D9\" shares its byte with the line end: a text cannot hold it"},
        {"eighth note",
         "\u266A\n",
         {},
         1,
         1,
         "U+266A \"\u266A\" shares its byte with the line end: a text cannot hold it; "
         "--transliterate makes it \"\u266B\""},
        {"white circle",
         "\u00E9\u00E9\u25CB\n",
         {},
         1,
         3,
         "U+25CB \"\u25CB\" shares its byte with the tab, which becomes spaces (--keep-tabs "
         "keeps it); --transliterate makes it \"o\""},
        {"female sign in slides", "one\n\f\ntwo \u2640\n", slides, 3, 5,
         "U+2640 \"\u2640\" shares its byte with the form feed, which parts pages under "
         "--slides"},
    };
    for (const auto& c : cases) {
        const CheckedDocument result = checked(c.text, c.options);
        // Exactly one finding, so the glyph is not also told as unmappable; the assertion also
        // guards the access to entry 0.
        ASSERT_EQ(result.findings.size(), 1u) << c.name << "\n" << describe(result.findings);
        const Finding& finding = result.findings[0];
        EXPECT_EQ(finding.severity, Severity::Error) << c.name;
        EXPECT_EQ(finding.name, "control-glyph") << c.name;
        EXPECT_EQ(finding.line, c.line) << c.name;
        EXPECT_EQ(finding.column, c.column) << c.name;
        // The whole message is compared, so the first case also proves that no near form is
        // offered for a glyph that has none.
        EXPECT_EQ(finding.message, c.message) << c.name;
        EXPECT_FALSE(result.image) << c.name;
    }
}

TEST(CheckDocument, TransliteratedGlyphsPackWithAWarning) {
    CheckOptions options;
    options.transliterate = true;
    const CheckedDocument result = checked("\u25CB one \u266A\n", options);
    ASSERT_TRUE(result.image) << describe(result.findings);
    // Two glyphs are replaced, yet one warning covers both.
    ASSERT_EQ(result.findings.size(), 1u) << describe(result.findings);
    EXPECT_EQ(result.findings[0].name, "transliterated");
    // The eighth note becomes the beamed notes, byte 0Eh, which no line end or tab shares. The
    // "\n" of the input is stored as "\r\n".
    EXPECT_EQ(std::string(result.image->text.begin(), result.image->text.end()), "o one \x0E\r\n");
    // Kept tabs hold the white circle itself.
    CheckOptions keptTabs;
    // The white circle is byte 09h. While tabs are turned into spaces that byte cannot stay in the
    // text; with tabs kept it can, so no replacement and no warning is needed.
    keptTabs.keepTabs = true;
    EXPECT_TRUE(checked("\u25CB one\n", keptTabs).findings.empty());
}

TEST(CheckDocument, TransliterationWarnsOncePerKind) {
    CheckOptions options;
    options.transliterate = true;
    const CheckedDocument result = checked(
        "\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x94 \xC2\xA9\n\xE2\x80\x98x\xE2\x80\x99\n", options);
    ASSERT_TRUE(result.image);
    ASSERT_EQ(result.findings.size(), 3u) << describe(result.findings);
    // Searching backwards from position 0 can match only at the start, so the count must open the
    // message: "14 typographic quotes" would not pass.
    EXPECT_EQ(result.findings[0].message.rfind("4 typographic quotes", 0), 0u);
    EXPECT_EQ(result.findings[0].column, 1);
    EXPECT_EQ(result.findings[1].message.rfind("1 dashes", 0), 0u);
    EXPECT_EQ(result.findings[1].column, 6);
    EXPECT_EQ(result.findings[2].message.rfind("1 copyright", 0), 0u);
    const std::string stored(result.image->text.begin(), result.image->text.end());
    EXPECT_EQ(stored, "\"Hi\" - (c)\r\n'x'\r\n");
}

TEST(CheckDocument, SlidesWarnOfAPageLongerThanAScreenAtItsSourceLine) {
    CheckOptions options;
    options.slides = true;
    std::string text = "one\n\f\n";
    for (int i = 1; i <= 25; ++i) {
        text += "l" + std::to_string(i) + (i == 25 ? "~/?" : "") + "\n";
    }
    const CheckedDocument result = checked(text, options);
    ASSERT_EQ(result.findings.size(), 2u) << describe(result.findings);
    EXPECT_EQ(result.findings[0].name, "long-page");
    // A screen holds 23 text lines, so "l24" is the first that does not fit: 2 + 24 = 26.
    EXPECT_EQ(result.findings[0].line, 26);
    EXPECT_NE(result.findings[0].message.find("page 2 has 25 lines"), std::string::npos);
    EXPECT_EQ(result.findings[1].name, "unknown-command");
    EXPECT_EQ(result.findings[1].line, 27);  // the line of the input, not of the padded text
}

}  // namespace
}  // namespace selfdoc::check
