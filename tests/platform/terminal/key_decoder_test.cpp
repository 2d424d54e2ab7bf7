// Terminal bytes to PC keys, walking the same tables the decoder uses.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace selfdoc::platform::terminal {
namespace {

std::vector<Key> decoded(std::string_view bytes, bool timeOutAtEnd = false) {
    KeyDecoder decoder({});
    for (const char c : bytes) {
        decoder.feed(static_cast<std::uint8_t>(c));
    }
    if (timeOutAtEnd) {
        decoder.timeOut();
    }
    std::vector<Key> keys;
    while (const auto key = decoder.next()) {
        keys.push_back(*key);
    }
    return keys;
}

// Every sequence of the table gives its key, alone and between two letters.
TEST(KeyDecoder, EveryStandardSequenceGivesItsKey) {
    for (const auto& [bytes, key] : standardKeySequences()) {
        EXPECT_EQ(decoded(bytes), std::vector<Key>{key}) << bytes.substr(1);
        EXPECT_EQ(decoded("a" + bytes + "b"), (std::vector<Key>{{'a', 0x1E}, key, {'b', 0x30}}))
            << bytes.substr(1);
    }
}

TEST(KeyDecoder, SingleBytesGiveThePcKeys) {
    const struct {
        const char* bytes;
        Key key;
    } cases[] = {
        {"\r", {0x0D, 0x1C}},       {"\x7F", {0x08, 0x0E}}, {"\b", {0x08, 0x0E}},
        {"\t", {0x09, 0x0F}},       {"\x13", {0x13, 0x1F}}, {"\x11", {0x11, 0x10}},
        {"\x03", {0x03, 0x2E}},     {"S", {'S', 0x1F}},     {" ", {' ', 0x39}},
        {"\xC3\xA9", {0x82, 0x00}},  // é in UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decoded(c.bytes), std::vector<Key>{c.key}) << c.bytes;
    }
}

// A character that is not well-formed gives no key, and the byte that broke it starts anew.
TEST(KeyDecoder, MalformedUtf8GivesNoKey) {
    EXPECT_TRUE(decoded("\xC1\x81").empty());          // an overlong "A"
    EXPECT_TRUE(decoded("\xED\xA0\x80").empty());      // a surrogate
    EXPECT_TRUE(decoded("\xF8\x88\x80\x80").empty());  // no lead byte at all
    EXPECT_EQ(decoded("\xC3q"), (std::vector<Key>{{'q', 0x10}}));
    EXPECT_EQ(decoded("\xE2\x95\x94"), (std::vector<Key>{{0xC9, 0x00}}));  // a box corner
}

TEST(KeyDecoder, EscAloneNeedsTheEscapeDelay) {
    EXPECT_TRUE(decoded("\x1B").empty());
    EXPECT_EQ(decoded("\x1B", true), (std::vector<Key>{{0x1B, 0x01}}));
    EXPECT_EQ(decoded("\x1B\x1B", true), (std::vector<Key>{{0x1B, 0x01}, {0x1B, 0x01}}));
}

TEST(KeyDecoder, EscWithAnotherKeyIsAlt) {
    EXPECT_EQ(decoded("\x1Bs"), (std::vector<Key>{{0x00, 0x1F}}));
    EXPECT_EQ(decoded("\x1BT"), (std::vector<Key>{{0x00, 0x14}}));
    EXPECT_EQ(decoded("\x1B[", true), (std::vector<Key>{{0x00, 0x1A}}));
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
    EXPECT_EQ(decoded("\x1B[99;9Xq"), (std::vector<Key>{{'q', 0x10}}));
    EXPECT_EQ(decoded("\x1B[1;5Aq"), (std::vector<Key>{{'q', 0x10}}));
}

TEST(KeyDecoder, TheTerminalsOwnStringsComeFirst) {
    KeyDecoder decoder({{"\x1B[Q", {0x00, 0x48}}});
    for (const char c : std::string_view("\x1B[Q")) {
        decoder.feed(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(decoder.next(), (Key{0x00, 0x48}));
}

}  // namespace
}  // namespace selfdoc::platform::terminal
