// Code page 437 both ways.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <vector>

namespace selfdoc::platform::cp437 {
namespace {

TEST(Cp437, ShowsThePcGlyphs) {
    const struct {
        std::uint8_t byte;
        const char* glyph;
    } cases[] = {
        {0x00, " "}, {0x01, "☺"}, {0x09, "○"}, {0x18, "↑"}, {0x19, "↓"},      {0x1A, "→"},
        {0x1B, "←"}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"},      {0xB3, "│"},
        {0xC9, "╔"}, {0xDB, "█"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00A0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glyphUtf8(c.byte), c.glyph) << int(c.byte);
    }
}

TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
    for (int byte = 1; byte < 256; ++byte) {
        EXPECT_EQ(byteFor(glyphOf(static_cast<std::uint8_t>(byte))), byte) << byte;
    }
}

TEST(Cp437, AsciiKeepsItsBytesAndOtherCharactersHaveNone) {
    EXPECT_EQ(byteFor(U'\t'), 0x09);
    EXPECT_EQ(byteFor(U'\0'), 0x00);
    EXPECT_EQ(byteFor(U'z'), 'z');
    EXPECT_EQ(byteFor(U'€'), std::nullopt);
    EXPECT_EQ(byteFor(U'\u4E2D'), std::nullopt);
}

// The conversion every UTF-8 output shares: glyphs for every byte, LF for every line end.
TEST(Cp437, TextConvertsToGlyphsWithLfLineEnds) {
    const struct {
        std::vector<std::uint8_t> stored;
        const char* utf8;
    } cases[] = {
        {{'a', '\r', '\n', 'b', '\r', '\n'}, "a\nb\n"},
        {{'a', '\r', 'b', '\n', 'c'}, "a\nb\nc"},  // ends standing alone
        {{0x01, 0x03, 0x18, 0x19, 0x1A, 0x1B, 0x7F}, "\u263A\u2665\u2191\u2193\u2192\u2190\u2302"},
        {{0x00, 0x09, 0x0C, 0xDB}, " \u25CB\u2640\u2588"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textUtf8(c.stored), c.utf8) << c.utf8;
    }
    // A row (a title) has no line ends: 0Ah and 0Dh show their glyphs.
    EXPECT_EQ(rowUtf8(std::vector<std::uint8_t>{0x0A, 0x0D}), "\u25D9\u266A");
}

}  // namespace
}  // namespace selfdoc::platform::cp437
