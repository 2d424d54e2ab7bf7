// The base64 codec: one pass over the text with a table of what each byte means.
#include "platform/base64.h"

#include <array>

namespace selfdoc::platform::base64 {
namespace {

constexpr std::string_view digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// What a byte of the text is: a digit's value (0-63), or one of these.
enum : std::uint8_t { Blank = 64, Padding = 65, Foreign = 66 };

constexpr std::array<std::uint8_t, 256> meanings = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(Foreign);
    for (std::size_t value = 0; value < digits.size(); ++value) {
        table[static_cast<std::uint8_t>(digits[value])] = static_cast<std::uint8_t>(value);
    }
    for (const char c : std::string_view(" \t\n\f\r")) {
        table[static_cast<std::uint8_t>(c)] = Blank;
    }
    table['='] = Padding;
    return table;
}();

// A visible character is named; other bytes (controls, and the bytes of non-ASCII
// characters, which a browser may have changed on its way) are not.
std::string foreignCharacter(char c) {
    if (c > ' ' && c < '\x7F') {
        return std::string("it holds \"") + c + "\", which is not a base64 character";
    }
    return "it holds a control or non-ASCII character, which base64 does not use";
}

Failure refused(std::string fault) {
    return fail(std::move(fault));
}

}  // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                    (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
        for (std::size_t k = 0; k < 4; ++k) {
            text.push_back(k <= left ? digits[(group >> (18 - 6 * k)) & 63] : '=');
        }
    }
    return text;
}

Result<std::vector<std::uint8_t>> decode(std::string_view text) {
    // Written by place, not appended: the vector's growth is not needed, and not inlined at
    // every byte. Three bytes for every four characters, blanks counted, is enough.
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    std::uint32_t group = 0;
    std::size_t characters = 0;  // digits and "=", blanks not counted
    std::size_t pads = 0;
    for (const char c : text) {
        const std::uint8_t meaning = meanings[static_cast<std::uint8_t>(c)];
        if (meaning == Blank) {
            continue;
        }
        if (meaning == Foreign) {
            return refused(foreignCharacter(c));
        }
        ++characters;
        if (meaning == Padding) {
            ++pads;
            continue;
        }
        if (pads > 0) {
            return refused("it goes on after its \"=\" padding");
        }
        group = (group << 6) | meaning;
        if (characters % 4 == 0) {
            bytes[length++] = static_cast<std::uint8_t>(group >> 16);
            bytes[length++] = static_cast<std::uint8_t>(group >> 8);
            bytes[length++] = static_cast<std::uint8_t>(group);
            group = 0;
        }
    }
    if (characters % 4 != 0) {
        return refused(
            "it is not whole groups of four characters (an \"=\" is missing, or it is cut)");
    }
    if (pads > 2) {
        return refused("it ends in more than two \"=\"");
    }
    // The last group's digits, short of its pads, are in the low bits of group.
    const std::size_t digitsLeft = 4 - pads;
    if (pads > 0) {
        const std::size_t unusedBits = 6 * digitsLeft - 8 * (digitsLeft - 1);
        if ((group & ((1u << unusedBits) - 1)) != 0) {
            return refused("it sets bits past its last byte, which writers of base64 leave zero");
        }
        group >>= unusedBits;
        for (std::size_t k = digitsLeft - 1; k > 0; --k) {
            bytes[length++] = static_cast<std::uint8_t>(group >> (8 * (k - 1)));
        }
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace selfdoc::platform::base64
