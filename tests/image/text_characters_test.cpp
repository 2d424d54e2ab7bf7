// Which characters a text holds: the glyphs whose bytes the text reads as line ends, tabs and
// page breaks are refused where they would change, and kept where nothing reads them so.
#include "image/text_characters.h"

#include <gtest/gtest.h>

#include <string>

#include "image/text_import.h"
#include "support/files.h"

namespace selfdoc::image {
namespace {

using testing::bytesOf;

TEST(TextCharacters, GlyphsSharingAByteWithItsMeaningAreNotHeld) {
    constexpr TextRules text;
    constexpr TextRules keptTabs{.keepTabs = true};
    constexpr TextRules slides{.slides = true};
    constexpr TextRules title{.oneRow = true};
    const struct {
        char32_t character;
        TextRules rules;
        std::optional<std::uint8_t> byte;
        Unheld reason;
    } cases[] = {
        {U'\u25D9', text, std::nullopt, Unheld::LineEnd},  // inverse white circle, 0Ah
        {U'\u266A', text, std::nullopt, Unheld::LineEnd},  // eighth note, 0Dh
        {U'\u25CB', text, std::nullopt, Unheld::Tab},      // white circle, 09h
        {U'\u266A', keptTabs, std::nullopt, Unheld::LineEnd},
        {U'\u25CB', keptTabs, 0x09, {}},
        {U'\u2640', slides, std::nullopt, Unheld::PageBreak},  // female sign, 0Ch
        {U'\u2640', text, 0x0C, {}},
        {U'\u25D9', title, 0x0A, {}},
        {U'\u25CB', title, 0x09, {}},
        {U'\u20AC', title, std::nullopt, Unheld::NoGlyph},
        // The control characters keep their own bytes and meanings.
        {U'\n', text, 0x0A, {}},
        {U'\r', text, 0x0D, {}},
        {U'\t', text, 0x09, {}},
        {U'\f', slides, 0x0C, {}},
        // Glyphs of bytes that mean nothing to a text.
        {U'\u266B', slides, 0x0E, {}},
        {U'\u25D8', text, 0x08, {}},
        {U'\u2192', text, 0x1A, {}},
        {U'\u263A', text, 0x01, {}},
        {U'\u2302', text, 0x7F, {}},
        {U'\u00E9', text, 0x82, {}},
    };
    for (const auto& c : cases) {
        const TextByte held = textByteFor(c.character, c.rules);
        EXPECT_EQ(held.byte, c.byte) << static_cast<unsigned>(c.character);
        if (!c.byte) {
            EXPECT_EQ(held.reason, c.reason) << static_cast<unsigned>(c.character);
        }
    }
}

// The line that used to pack as three lines and a tab.
TEST(TextCharacters, TheImportMarksEachWithItsPlaceAndTransliteratesWhereItCan) {
    const auto text = bytesOf("a \u25D9 b\n\u25CB c \u266A d\n");
    ImportOptions options;
    options.unmappable = Unmappable::Replace;
    const auto replaced = importText(text, options);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(std::string(replaced->text.begin(), replaced->text.end()), "a ? b\n? c ? d\n");
    ASSERT_EQ(replaced->unmappable.size(), 3u);
    EXPECT_EQ(replaced->unmappable[0].at.line, 1u);
    EXPECT_EQ(replaced->unmappable[0].at.column, 3u);
    EXPECT_EQ(replaced->unmappable[1].reason, Unheld::Tab);
    EXPECT_EQ(replaced->unmappable[2].at.line, 2u);
    EXPECT_EQ(replaced->unmappable[2].at.column, 5u);

    options.transliterate = true;
    const auto near = importText(text, options);
    ASSERT_TRUE(near);
    EXPECT_EQ(std::string(near->text.begin(), near->text.end()), "a ? b\no c \x0E d\n");
    ASSERT_EQ(near->unmappable.size(), 1u);  // the inverse white circle has no near form

    const auto refused = importText(text, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "line 1, column 3: U+25D9 shares its byte with the line end: a text cannot hold "
              "it, and 2 more characters cannot be held");
}

TEST(TextCharacters, KeptTabsHoldTheWhiteCircleAndSlidesRefuseTheFemaleSign) {
    ImportOptions options;
    options.unmappable = Unmappable::Replace;
    options.keepTabs = true;
    const auto kept = importText(bytesOf("\u25CB\t\u2640\n"), options);
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->text.begin(), kept->text.end()), "\t\t\f\n");
    EXPECT_TRUE(kept->unmappable.empty());

    options.keepTabs = false;
    options.slides = true;
    const auto slides = importText(bytesOf("\u2640\n\f\n"), options);
    ASSERT_TRUE(slides);
    EXPECT_EQ(std::string(slides->text.begin(), slides->text.end()), "?\n\f\n");
    ASSERT_EQ(slides->unmappable.size(), 1u);
    EXPECT_EQ(slides->unmappable[0].reason, Unheld::PageBreak);
}

// Code page 437 bytes are taken with the meanings the text gives them: nothing is refused.
TEST(TextCharacters, Cp437BytesAreHeldAsTheyAre) {
    const auto read = importText(bytesOf("a\x0D\x0A\x09\x0C\x1A\n"),
                                 {TextEncoding::Cp437, true, Unmappable::Refuse, false, true});
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->unmappable.empty());
}

}  // namespace
}  // namespace selfdoc::image
