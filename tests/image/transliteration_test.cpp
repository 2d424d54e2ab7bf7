// Characters code page 437 lacks, and the near forms --transliterate stores for them.
#include "image/transliteration.h"

#include <gtest/gtest.h>

#include "image/text_import.h"

namespace selfdoc::image {
namespace {

// The span borrows the text's memory, so the text has to outlive it. The string literals used here
// last for the whole run.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A refused import comes back as an empty string, so it shows as a mismatch with the expected
// bytes.
std::string imported(std::string_view utf8) {
    ImportOptions options;
    options.unmappable = Unmappable::Replace;
    options.transliterate = true;
    const auto result = importText(bytesOf(utf8), options);
    return result ? std::string(result->text.begin(), result->text.end()) : std::string();
}

TEST(Transliteration, EachCharacterBecomesItsNearestForm) {
    const struct {
        const char* utf8;
        const char* stored;
        ReplacementKind kind;
    } cases[] = {
        {"\u2018x\u2019", "'x'", ReplacementKind::Quote},
        {"\u201Cx\u201D \u201Ey\u201F", "\"x\" \"y\"", ReplacementKind::Quote},
        {"a\u2013b\u2014c\u2212d\u2010e", "a-b-c-d-e", ReplacementKind::Dash},
        {"wait\u2026", "wait...", ReplacementKind::Ellipsis},
        {"a\u2009b\u202Fc\u2003d", "a b c d", ReplacementKind::Space},
        {"\u00A9 \u00AE \u2122 \u24B8", "(c) (R) TM (c)", ReplacementKind::Symbol},
        {"\u00C0\u00C1\u00C2\u00C3 \u00E3\u00F5 \u00D8\u00F8 \u00FD", "AAAA ao Oo y",
         ReplacementKind::Letter},
        {"\u0160koda \u0141\u00F3d\u017A \u0131",
         "Skoda L\xA2"
         "dz i",
         ReplacementKind::Letter},
    };
    for (const auto& c : cases) {
        // Each row is imported twice, here with Replace for the stored bytes and then again for
        // the list of replacements.
        EXPECT_EQ(imported(c.utf8), c.stored) << c.utf8;
        ImportOptions options;
        options.transliterate = true;
        const auto result = importText(bytesOf(c.utf8), options);
        ASSERT_TRUE(result) << c.utf8;
        // A row may change several characters of one kind, such as the four quotes of the second
        // row, and still get a single entry, so an entry does not stand for one character.
        ASSERT_EQ(result->replacements.size(), 1u) << c.utf8;
        EXPECT_EQ(result->replacements[0].kind, c.kind) << c.utf8;
    }
}

TEST(Transliteration, CharactersTheCodePageHasStayAndOthersHaveNoForm) {
    // Code page 437 holds these itself: they are not replaced.
    EXPECT_EQ(imported("\u00E9\u00C4\u00F1\u00BD\u00AB"), "\x82\x8E\xA4\xAB\xAE");
    // These have neither a code page 437 byte nor a near form.
    for (const char32_t character : {U'\u20AC', U'\u00DE', U'\u0152', U'\U0001F600'}) {
        EXPECT_FALSE(transliterate(character)) << static_cast<unsigned>(character);
    }
    // With transliteration on, a character without a near form still falls back to "?".
    EXPECT_EQ(imported("a\u20ACb"), "a?b");
}

TEST(Transliteration, EveryCharacterWithNoFormIsNotedWithItsPlace) {
    // Replacing, every one is noted with its place; refusing, the refusal counts them.
    const auto text = bytesOf("ok\n\u20ACa\u20AC\n\u0152");
    const auto result = importText(text, {TextEncoding::Auto, false, Unmappable::Replace});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->unmappable.size(), 3u);
    // Columns count characters, not bytes: in the second line the two euro signs stand at columns
    // 1 and 3, although each takes three bytes.
    EXPECT_EQ(result->unmappable[1].at.line, 2u);
    EXPECT_EQ(result->unmappable[1].at.column, 3u);
    EXPECT_EQ(result->unmappable[2].character, U'\u0152');
    const auto refused = importText(text, {TextEncoding::Auto, false, Unmappable::Refuse});
    ASSERT_FALSE(refused);
    // The message places the first of the three characters and only counts the other two.
    EXPECT_EQ(
        refused.error().message,
        "line 2, column 1: U+20AC has no code page 437 form, and 2 more characters have none");
}

}  // namespace
}  // namespace selfdoc::image
