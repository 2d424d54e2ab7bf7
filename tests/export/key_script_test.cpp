// The keys of --keys, by name, as quoted text and after waits; and what is refused.
#include "export/key_script.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

using platform::ScriptedKey;

TEST(KeyScript, NamesTextAndWaitsGiveTheKeysAtTheirTicks) {
    // Names are read in any case, while quoted text keeps its case and its blanks. A bare F is the
    // letter, F with a number a function key. Waits add up along the script: 0.5 seconds are 9
    // ticks and 2 more are 36, so Left is due at 45.
    const struct {
        const char* script;
        std::vector<ScriptedKey> keys;
    } cases[] = {
        {"PgDn Down F2", {{keys::pageDown(), 0}, {keys::down(), 0}, {keys::function(2), 0}}},
        {"pgup HOME end F10",
         {{keys::pageUp(), 0}, {keys::home(), 0}, {keys::end(), 0}, {keys::function(10), 0}}},
        {"F \"ab C\" Enter",
         {{keys::character('F'), 0},
          {keys::character('a'), 0},
          {keys::character('b'), 0},
          {keys::character(' '), 0},
          {keys::character('C'), 0},
          {keys::enter(), 0}}},
        {"wait:1 Esc", {{keys::esc(), 18}}},
        {"Up wait:0.5 Down wait:2 Left", {{keys::up(), 0}, {keys::down(), 9}, {keys::left(), 45}}},
        {"Ctrl+S Insert Delete Space",
         {{keys::ctrl('s'), 0}, {keys::insert(), 0}, {keys::del(), 0}, {keys::character(' '), 0}}},
        {"  Right   Left  ", {{keys::right(), 0}, {keys::left(), 0}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto parsed = exporting::parseKeys(c.script);
        ASSERT_TRUE(parsed) << c.script << ": " << parsed.error().message;
        // The count has to match before the loop indexes both lists.
        ASSERT_EQ(parsed->keys.size(), c.keys.size()) << c.script;
        for (std::size_t index = 0; index < c.keys.size(); ++index) {
            EXPECT_EQ(parsed->keys[index].key, c.keys[index].key) << c.script << " key " << index;
            EXPECT_EQ(parsed->keys[index].dueTick, c.keys[index].dueTick) << c.script;
        }
        // None of these scripts ends with a wait, so none sets an end time, not even the empty
        // one.
        EXPECT_FALSE(parsed->endsAt) << c.script;
    }
}

TEST(KeyScript, AScriptThatEndsWithAWaitSaysWhen) {
    EXPECT_EQ(exporting::parseKeys("wait:2")->endsAt, std::optional<std::uint32_t>(36));
    // The end is counted from the start of the script: 18 + 18 = 36.
    EXPECT_EQ(exporting::parseKeys("PgDn wait:1 wait:1")->endsAt, std::optional<std::uint32_t>(36));
    // Empty quotes give no key, so the wait before them still ends the script; with a letter in
    // the quotes, as in the next check, it no longer does.
    EXPECT_EQ(exporting::parseKeys("wait:1 \"\"")->endsAt, std::optional<std::uint32_t>(18));
    EXPECT_FALSE(exporting::parseKeys("wait:1 \"a\"")->endsAt);
}

TEST(KeyScript, WhatNamesNoKeyIsRefusedWithTheNames) {
    // F11 is just past the last function key. The last two rows keep two failures of quoted text
    // apart: valid UTF-8 whose character the code page lacks, and bytes that aren't UTF-8 at all.
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"PgDn Foo", "'Foo' names no key"},
        {"F11", "'F11' names no key"},
        {"wait:", "'wait:' is no wait"},
        {"wait:-1", "'wait:-1' is no wait"},
        {"wait:1e9", "'wait:1e9' is no wait"},
        {"wait:nan", "'wait:nan' is no wait"},
        {"\"open", "has no closing quote"},
        {"\"\xE2\x82\xAC\"", "no place in code page 437"},
        {"\"\xFF\"", "not UTF-8"},
    };
    for (const auto& c : cases) {
        const auto parsed = exporting::parseKeys(c.script);
        ASSERT_FALSE(parsed) << c.script;
        EXPECT_NE(parsed.error().message.find(c.message), std::string::npos)
            << c.script << ": " << parsed.error().message;
    }
    // The sum counts as well: three waits of 86400 seconds ask for 259200, and the script is
    // refused as a whole.
    std::string many;
    for (int i = 0; i < 3; ++i) {
        many += "wait:86400 ";
    }
    EXPECT_FALSE(exporting::parseKeys(many));
}

}  // namespace
}  // namespace selfdoc::testing
