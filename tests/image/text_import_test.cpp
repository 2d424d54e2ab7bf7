// Text import: strict UTF-8, the encodings, tab stops past codes.
#include "image/text_import.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"
#include "support/files.h"
#include "support/results.h"

namespace selfdoc::image {
namespace {

using testing::bytesOf;

std::string text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Stops every 8 columns of what the viewer shows: codes and braced command texts take none.
TEST(TextImport, TabsStopEveryEightShownColumns) {
    const struct {
        const char* input;
        const char* expanded;
    } cases[] = {
        {"\tx", "        x"},
        {"abc\tx", "abc     x"},
        {"~4Eab\tx", "~4Eab      x"},
        {"~~\tx", "~~       x"},  // an escaped tilde shows one column
        {"~#1a\tx", "~#1a       x"},
        {"~/H{title}a\tx", "~/H{title}a       x"},
        {"~/Hxa\tx", "~/Hxa       x"},  // the byte after H is taken
        {"~/Oab\tx", "~/Oab      x"},   // hidden text still takes its columns
        {"~1Ga\tx", "~1Ga     x"},      // a broken code shows its digit
        {"a~\tx", "a~      x"},
        {"12345678\tx", "12345678        x"},
        {"a\tb\nc\td", "a       b\nc       d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(expandTabs(bytesOf(c.input))), c.expanded) << c.input;
    }
}

TEST(TextImport, Utf8IsCheckedStrictly) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xE2\x95\x94", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\xE2\x95", false},
        {"\x80", false},
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::utf8::isValid(bytesOf(c.bytes)), c.valid) << c.bytes;
    }
}

TEST(TextImport, EncodingsDecideHowBytesAreTaken) {
    const struct {
        TextEncoding encoding;
        std::string input;
        std::string imported;
        std::string refusal;
    } cases[] = {
        {TextEncoding::Auto, "\xEF\xBB\xBF\xE2\x95\x94=", "\xC9=", ""},
        {TextEncoding::Auto, "\xC9=", "\xC9=", ""},  // not UTF-8: code page 437 bytes
        {TextEncoding::Cp437, "\xE2\x95\x94", "\xE2\x95\x94", ""},
        {TextEncoding::Utf8, "ok\n\xC9", "", "the text is not valid UTF-8 at line 2, column 1"},
        {TextEncoding::Auto, "a\nbc\xE2\x82\xAC", "",
         "line 2, column 3: U+20AC has no code page 437 form"},
    };
    for (const auto& c : cases) {
        const auto result = importText(bytesOf(c.input), {c.encoding, false, Unmappable::Refuse});
        EXPECT_EQ(text(result.value_or(ImportedText{}).text), c.imported) << c.input;
        EXPECT_EQ(selfdoc::testing::refusalOf(result), c.refusal) << c.input;
    }
    const auto replaced = importText(bytesOf("a\xE2\x82\xAC"
                                             "b"),
                                     {TextEncoding::Auto, false, Unmappable::Replace});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(text(replaced->text), "a?b");
}

}  // namespace
}  // namespace selfdoc::image
