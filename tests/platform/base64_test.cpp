// Base64 both ways. The cases of reading are the table that the page's browser test also
// reads (tests/fixtures/base64_cases.txt), so the command line and the page are held to
// the same rule.
#include "platform/base64.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/files.h"

namespace selfdoc::platform::base64 {
namespace {

// One row of the fixture table: a name, a text to decode and what must come of it. readCases
// splits the file into these rows and undoes the escapes in the text, and the first test decodes
// each text and compares it as hex or as a refusal. The second test needs no table: it encodes
// growing byte strings and decodes them again.
struct Case {
    std::string name;
    std::string text;
    std::string outcome;  // the bytes in hex, or "!" and words of the refusal
};

std::string unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs all four characters, so a "\x4" at the end stays as it is. "\x41"
        // becomes one byte, 0x41; i moves on by 3 here and by 1 in the loop header.
        if (field.compare(i, 2, "\\x") == 0 && i + 4 <= field.size()) {
            text.push_back(static_cast<char>(std::stoi(field.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            text.push_back(field[i]);
        }
    }
    return text;
}

std::vector<Case> readCases() {
    std::istringstream table(
        testing::contentOf(SELFDOC_SOURCE_DIR "/tests/fixtures/base64_cases.txt"));
    std::vector<Case> cases;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::istringstream fields(line);
        Case c;
        std::getline(fields, c.name, '\t');
        std::getline(fields, c.text, '\t');
        std::getline(fields, c.outcome);
        // A lone "-" stands for an empty text, just as hexOf writes "-" for no bytes.
        c.text = c.text == "-" ? "" : unescaped(c.text);
        cases.push_back(c);
    }
    return cases;
}

std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t b : bytes) {
        hex += hexDigits[b >> 4];
        hex += hexDigits[b & 15];
    }
    return hex.empty() ? "-" : hex;
}

TEST(Base64, ReadsTheTableOfPageTexts) {
    const auto cases = readCases();
    // A table that was read short or empty must fail here, not pass with few cases or none.
    ASSERT_GE(cases.size(), 20u);
    for (const Case& c : cases) {
        const auto bytes = decode(c.text);
        if (c.outcome.starts_with('!')) {
            // The streamed message is evaluated only when the assertion fails, which is when there
            // are bytes to print.
            ASSERT_FALSE(bytes) << c.name << " gives " << hexOf(*bytes);
            EXPECT_TRUE(bytes.error().message.starts_with("it "))
                << c.name << ": " << bytes.error().message;
            EXPECT_NE(bytes.error().message.find(c.outcome.substr(1)), std::string::npos)
                << c.name << ": " << bytes.error().message;
        } else {
            ASSERT_TRUE(bytes) << c.name << ": " << bytes.error().message;
            EXPECT_EQ(hexOf(*bytes), c.outcome) << c.name;
        }
    }
}

TEST(Base64, ReadsBackWhatItWritesForEveryLengthAndByte) {
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < 300; ++n) {
        const std::string text = encode(bytes);
        // Each group of up to three bytes takes four characters: 5 bytes give (5 + 2) / 3 * 4 = 8.
        EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
        const auto back = decode(text);
        ASSERT_TRUE(back) << n << ": " << back.error().message;
        EXPECT_EQ(*back, bytes) << n;
        // Since 7 is odd, 256 steps in a row give 256 different bytes, so the longest string, 299
        // bytes, holds every value.
        bytes.push_back(static_cast<std::uint8_t>(n * 7 + 3));
    }
    EXPECT_EQ(encode(testing::bytesOf("Hello")), "SGVsbG8=");
}

}  // namespace
}  // namespace selfdoc::platform::base64
