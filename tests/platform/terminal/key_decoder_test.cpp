// The key decoder against what real terminals send.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <span>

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
        EXPECT_EQ(decoded("a" + std::string(bytes) + "b"),
                  (std::vector<Key>{{'a', 0x1E}, key, {'b', 0x30}}))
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
    EXPECT_EQ(decoded("\x1B[1;5Xq"), (std::vector<Key>{{'q', 0x10}}));
    EXPECT_EQ(decoded("\x1B[99~q"), (std::vector<Key>{{'q', 0x10}}));
    EXPECT_EQ(decoded("\x1B[[Zq"), (std::vector<Key>{{'q', 0x10}}));
    EXPECT_EQ(decoded("\x1B[1;99Aq"), (std::vector<Key>{{'q', 0x10}}));
}

TEST(KeyDecoder, TheTerminalsOwnStringsComeFirst) {
    KeyDecoder decoder({{"\x1B[Q", {0x00, 0x48}}});
    for (const char c : std::string_view("\x1B[Q")) {
        decoder.feed(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(decoder.next(), (Key{0x00, 0x48}));
}

// What terminals send, typed from their manuals and checked against the terminals themselves,
// and the PC key each must be: the character code and the scan code INT 16h gives for it.
// Kept apart from the decoder's table on purpose, so that a slip in one shows in the other.
struct Sent {
    const char* terminal;
    const char* bytes;
    Key key;
};

constexpr Key up{0x00, 0x48}, down{0x00, 0x50}, right{0x00, 0x4D}, left{0x00, 0x4B};
constexpr Key home{0x00, 0x47}, end{0x00, 0x4F}, pageUp{0x00, 0x49}, pageDown{0x00, 0x51};
constexpr Key insert{0x00, 0x52}, del{0x00, 0x53};
constexpr Key fn(int n) {  // F1 to F10: 3Bh to 44h
    return {0x00, static_cast<std::uint8_t>(0x3A + n)};
}
constexpr Key shiftFn(int n) {  // 54h to 5Dh
    return {0x00, static_cast<std::uint8_t>(0x53 + n)};
}
constexpr Key ctrlFn(int n) {  // 5Eh to 67h
    return {0x00, static_cast<std::uint8_t>(0x5D + n)};
}
constexpr Key altFn(int n) {  // 68h to 71h
    return {0x00, static_cast<std::uint8_t>(0x67 + n)};
}

const Sent cursorAndEditingKeys[] = {
    {"xterm", "\x1B[A", up},
    {"xterm", "\x1B[B", down},
    {"xterm", "\x1B[C", right},
    {"xterm", "\x1B[D", left},
    {"xterm", "\x1B[H", home},
    {"xterm", "\x1B[F", end},
    {"xterm smkx", "\x1BOA", up},
    {"xterm smkx", "\x1BOB", down},
    {"xterm smkx", "\x1BOC", right},
    {"xterm smkx", "\x1BOD", left},
    {"xterm smkx", "\x1BOH", home},
    {"xterm smkx", "\x1BOF", end},
    {"xterm", "\x1B[5~", pageUp},
    {"xterm", "\x1B[6~", pageDown},
    {"xterm", "\x1B[2~", insert},
    {"xterm", "\x1B[3~", del},
    {"vt220 Find", "\x1B[1~", home},
    {"vt220 Select", "\x1B[4~", end},
    {"rxvt", "\x1B[7~", home},
    {"rxvt", "\x1B[8~", end},
    {"linux", "\x1B[1~", home},
    {"linux", "\x1B[4~", end},
    {"tmux", "\x1B[1~", home},
    {"tmux", "\x1B[4~", end},
    {"xterm Shift+Tab", "\x1B[Z", {0x00, 0x0F}},
};

// Shift, Ctrl and Alt change nothing on these keys for the viewer: the same PC key.
const Sent modifiedCursorKeys[] = {
    {"xterm Shift", "\x1B[1;2A", up},
    {"xterm Ctrl", "\x1B[1;5B", down},
    {"xterm Alt", "\x1B[1;3C", right},
    {"xterm Ctrl+Shift", "\x1B[1;6D", left},
    {"xterm Meta", "\x1B[1;9A", up},
    {"xterm Ctrl+Alt", "\x1B[1;7D", left},
    {"xterm Shift", "\x1B[1;2H", home},
    {"xterm Ctrl", "\x1B[1;5F", end},
    {"xterm Ctrl", "\x1B[5;5~", pageUp},
    {"xterm Shift", "\x1B[6;2~", pageDown},
    {"xterm Alt", "\x1B[5;3~", pageUp},
    {"xterm Ctrl", "\x1B[3;5~", del},
    {"xterm Shift", "\x1B[2;2~", insert},
    {"xterm Ctrl", "\x1B[1;5~", home},
    {"old xterm Ctrl", "\x1BO5A", up},
    {"old xterm Shift", "\x1BO2D", left},
    {"rxvt Shift", "\x1B[a", up},
    {"rxvt Shift", "\x1B[b", down},
    {"rxvt Shift", "\x1B[c", right},
    {"rxvt Shift", "\x1B[d", left},
    {"rxvt Ctrl", "\x1BOa", up},
    {"rxvt Ctrl", "\x1BOb", down},
    {"rxvt Ctrl", "\x1BOc", right},
    {"rxvt Ctrl", "\x1BOd", left},
    {"rxvt Shift", "\x1B[5$", pageUp},
    {"rxvt Ctrl", "\x1B[6^", pageDown},
    {"rxvt Shift", "\x1B[7$", home},
    {"rxvt Ctrl", "\x1B[8^", end},
    {"rxvt Ctrl+Shift", "\x1B[5@", pageUp},
    {"rxvt Shift", "\x1B[3$", del},
    {"rxvt Alt", "\x1B\x1B[A", up},
    {"rxvt Alt", "\x1B\x1B[5~", pageUp},
    {"rxvt Alt", "\x1B\x1B[7~", home},
    {"tmux Alt", "\x1B[1;3B", down},
    {"tmux Ctrl", "\x1B[6;5~", pageDown},
    {"tmux Alt, no xterm-keys", "\x1B\x1BOB", down},
};

const Sent functionKeys[] = {
    {"xterm", "\x1BOP", fn(1)},
    {"xterm", "\x1BOQ", fn(2)},
    {"xterm", "\x1BOR", fn(3)},
    {"xterm", "\x1BOS", fn(4)},
    {"xterm", "\x1B[15~", fn(5)},
    {"xterm", "\x1B[17~", fn(6)},
    {"xterm", "\x1B[18~", fn(7)},
    {"xterm", "\x1B[19~", fn(8)},
    {"xterm", "\x1B[20~", fn(9)},
    {"xterm", "\x1B[21~", fn(10)},
    {"xterm F11", "\x1B[23~", {0x00, 0x85}},
    {"xterm F12", "\x1B[24~", {0x00, 0x86}},
    {"vt220, rxvt", "\x1B[11~", fn(1)},
    {"vt220, rxvt", "\x1B[12~", fn(2)},
    {"vt220, rxvt", "\x1B[13~", fn(3)},
    {"vt220, rxvt", "\x1B[14~", fn(4)},
    {"linux", "\x1B[[A", fn(1)},
    {"linux", "\x1B[[B", fn(2)},
    {"linux", "\x1B[[C", fn(3)},
    {"linux", "\x1B[[D", fn(4)},
    {"linux", "\x1B[[E", fn(5)},
    {"linux", "\x1B[17~", fn(6)},
    {"tmux", "\x1BOP", fn(1)},
    {"tmux", "\x1B[21~", fn(10)},
};

// On the PC, F1 to F10 under Shift, Ctrl and Alt have scan codes of their own, which the
// viewer ignores; Alt wins over Ctrl, and Ctrl over Shift.
const Sent modifiedFunctionKeys[] = {
    {"xterm Shift", "\x1B[1;2P", shiftFn(1)},
    {"xterm Ctrl", "\x1B[1;5Q", ctrlFn(2)},
    {"xterm Alt", "\x1B[1;3R", altFn(3)},
    {"xterm Shift", "\x1B[1;2S", shiftFn(4)},
    {"xterm Shift", "\x1B[15;2~", shiftFn(5)},
    {"xterm Ctrl", "\x1B[17;5~", ctrlFn(6)},
    {"xterm Ctrl", "\x1B[20;5~", ctrlFn(9)},
    {"xterm Alt", "\x1B[21;3~", altFn(10)},
    {"xterm Shift", "\x1B[21;2~", shiftFn(10)},
    {"xterm Ctrl+Shift", "\x1B[1;6P", ctrlFn(1)},
    {"xterm Ctrl+Alt", "\x1B[1;7P", altFn(1)},
    {"xterm Meta", "\x1B[18;9~", altFn(7)},
    {"xterm Shift+F11", "\x1B[23;2~", {0x00, 0x87}},
    {"xterm Ctrl+F12", "\x1B[24;5~", {0x00, 0x8A}},
    {"old xterm Shift", "\x1BO2P", shiftFn(1)},
    {"old xterm Ctrl", "\x1BO5S", ctrlFn(4)},
    {"rxvt Ctrl", "\x1B[11^", ctrlFn(1)},
    {"rxvt Ctrl", "\x1B[15^", ctrlFn(5)},
    {"rxvt Ctrl", "\x1B[21^", ctrlFn(10)},
    {"rxvt Shift+F3", "\x1B[25~", shiftFn(3)},
    {"rxvt Shift+F5", "\x1B[28~", shiftFn(5)},
    {"rxvt Shift+F10", "\x1B[34~", shiftFn(10)},
    {"rxvt Alt", "\x1B\x1B[11~", altFn(1)},
    {"rxvt Alt", "\x1B\x1B[21~", altFn(10)},
    {"linux Shift+F8", "\x1B[32~", shiftFn(8)},
    {"tmux Shift", "\x1B[15;2~", shiftFn(5)},
    {"tmux Alt, no xterm-keys", "\x1B\x1BOP", altFn(1)},
};

// The keypad in application mode (smkx), read as the PC keypad with Num Lock on: its
// character, and the scan code that makes keypad 8 act as Up and keypad 7 as Home.
const Sent applicationKeypad[] = {
    {"keypad 0", "\x1BOp", {'0', 0x52}},
    {"keypad 1", "\x1BOq", {'1', 0x4F}},
    {"keypad 2", "\x1BOr", {'2', 0x50}},
    {"keypad 3", "\x1BOs", {'3', 0x51}},
    {"keypad 4", "\x1BOt", {'4', 0x4B}},
    {"keypad 5", "\x1BOu", {'5', 0x4C}},
    {"keypad 6", "\x1BOv", {'6', 0x4D}},
    {"keypad 7", "\x1BOw", {'7', 0x47}},
    {"keypad 8", "\x1BOx", {'8', 0x48}},
    {"keypad 9", "\x1BOy", {'9', 0x49}},
    {"keypad .", "\x1BOn", {'.', 0x53}},
    {"keypad Enter", "\x1BOM", {0x0D, 0x1C}},
    {"keypad +", "\x1BOk", {'+', 0x4E}},
    {"keypad -", "\x1BOm", {'-', 0x4A}},
    {"keypad *", "\x1BOj", {'*', 0x37}},
    {"keypad /", "\x1BOo", {'/', 0x35}},
    {"linux keypad +", "\x1BOl", {'+', 0x4E}},
    {"xterm keypad 5, Num Lock off", "\x1BOE", {0x00, 0x4C}},
    {"xterm keypad 5", "\x1B[E", {0x00, 0x4C}},
    {"linux keypad 5", "\x1B[G", {0x00, 0x4C}},
};

void expectEach(const char* group, std::span<const Sent> table) {
    for (const Sent& sent : table) {
        const std::string bytes = sent.bytes;
        const std::string shown = sent.terminal + std::string(" ") + bytes.substr(1);
        EXPECT_EQ(decoded(bytes), std::vector<Key>{sent.key}) << group << ": " << shown;
        EXPECT_EQ(decoded("x" + bytes + "x"),
                  (std::vector<Key>{{'x', 0x2D}, sent.key, {'x', 0x2D}}))
            << group << " between letters: " << shown;
    }
}

TEST(KeyDecoder, WhatTerminalsSendGivesThePcKeys) {
    expectEach("cursor and editing keys", cursorAndEditingKeys);
    expectEach("modified cursor keys", modifiedCursorKeys);
    expectEach("function keys", functionKeys);
    expectEach("modified function keys", modifiedFunctionKeys);
    expectEach("application keypad", applicationKeypad);
}

// The xterm description of terminfo, as the terminal machine hands it over: the same keys.
TEST(KeyDecoder, TheTerminalsStringsAgreeWithTheCommonForms) {
    KeyDecoder decoder({{"\x1BOP", fn(1)}, {"\x1B[1;2P", shiftFn(1)}, {"\x1BOM", {0x0D, 0x1C}}});
    for (const char c : std::string_view("\x1BOP\x1B[1;2P\x1BOM\x1B[1;5P")) {
        decoder.feed(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(decoder.next(), fn(1));
    EXPECT_EQ(decoder.next(), shiftFn(1));
    EXPECT_EQ(decoder.next(), (Key{0x0D, 0x1C}));
    EXPECT_EQ(decoder.next(), ctrlFn(1));
}

// A VT100 description names keypad keys as F5 to F10; the terminal's word wins.
TEST(KeyDecoder, TheTerminalsOwnNamesWinOverTheKeypad) {
    KeyDecoder decoder({{"\x1BOt", fn(5)}});
    for (const char c : std::string_view("\x1BOt\x1BOu")) {
        decoder.feed(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(decoder.next(), fn(5));
    EXPECT_EQ(decoder.next(), (Key{'5', 0x4C}));
}

TEST(KeyDecoder, EscBeforeAnEscapeSequenceIsAltNotEsc) {
    EXPECT_EQ(decoded("\x1B\x1B[Bq"), (std::vector<Key>{down, {'q', 0x10}}));
    EXPECT_EQ(decoded("\x1B\x1Bx"), (std::vector<Key>{{0x1B, 0x01}, {0x00, 0x2D}}));
    EXPECT_EQ(decoded("\x1B\x1B\x1B[A"), (std::vector<Key>{{0x1B, 0x01}, up}));
    EXPECT_EQ(decoded("\x1B\x1B[", true), (std::vector<Key>{{0x1B, 0x01}, {0x00, 0x1A}}));
}

// A sequence cut short by a control byte or a new ESC is dropped; the byte is read afresh.
TEST(KeyDecoder, AnInterruptedSequenceGivesWayToWhatFollows) {
    EXPECT_EQ(decoded("\x1B[1;\x1B[A"), std::vector<Key>{up});
    EXPECT_EQ(decoded("\x1B[15\r"), (std::vector<Key>{{0x0D, 0x1C}}));
    EXPECT_EQ(decoded("\x1BO\x1BOP"), std::vector<Key>{fn(1)});
}

// Whatever is left half-read when the escape delay passes is taken or dropped: nothing stays.
TEST(KeyDecoder, TheEscapeDelayLeavesNothingPending) {
    const struct {
        const char* bytes;
        std::vector<Key> keys;
    } cases[] = {
        {"\x1B", {{0x1B, 0x01}}},
        {"\x1B\x1B", {{0x1B, 0x01}, {0x1B, 0x01}}},
        {"\x1BO", {{0x00, 0x18}}},
        {"\x1B[1;", {}},
        {"\x1B[[", {}},
        {"\x1B[15;2", {}},
        {"\xE2\x86", {}},  // half of a character
    };
    for (const auto& c : cases) {
        KeyDecoder decoder({});
        for (const char byte : std::string_view(c.bytes)) {
            decoder.feed(static_cast<std::uint8_t>(byte));
        }
        EXPECT_TRUE(decoder.waitingForMore()) << c.bytes + 1;
        decoder.timeOut();
        EXPECT_FALSE(decoder.waitingForMore()) << c.bytes + 1;
        std::vector<Key> keys;
        while (const auto key = decoder.next()) {
            keys.push_back(*key);
        }
        EXPECT_EQ(keys, c.keys) << c.bytes + 1;
        decoder.feed('q');
        EXPECT_EQ(decoder.next(), (Key{'q', 0x10})) << c.bytes + 1;
    }
}

// C0 80 is an overlong NUL: no key, and above all not the key of all zeros.
TEST(KeyDecoder, AnOverlongCharacterGivesNoKey) {
    EXPECT_EQ(decoded("\xC0\x80q\xE0\x81\x81"), (std::vector<Key>{{'q', 0x10}}));
}

}  // namespace
}  // namespace selfdoc::platform::terminal
