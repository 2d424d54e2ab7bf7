// Decoding and encoding UTF-8.
#include "platform/utf8.h"

namespace selfdoc::platform::utf8 {
namespace {

constexpr char32_t largestScalar = 0x10FFFF;
constexpr char32_t firstSurrogate = 0xD800;
constexpr char32_t lastSurrogate = 0xDFFF;

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// Gives 0 for a byte that cannot start a sequence.
std::size_t sequenceLength(std::uint8_t lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 80 to BF are continuation bytes, and C0 and C1 could only start overlong forms of ASCII.
    if (lead < 0xC2) {
        return 0;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    return lead < 0xF5 ? 4 : 0;
}

// A result of length 0 means there is no valid sequence at this place. E2 82 AC gives 20AC with
// length 3.
Decoded decode(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Both tables are indexed by the sequence length; entry 0 is never used.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    static constexpr std::uint8_t leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    if (at >= bytes.size()) {
        return {};
    }
    const std::uint8_t lead = bytes[at];
    const std::size_t length = sequenceLength(lead);
    if (length == 0 || at + length > bytes.size()) {
        return {};
    }
    char32_t value = lead & leadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(bytes[at + i])) {
            return {};
        }
        value = (value << 6) | (bytes[at + i] & 0x3F);
    }
    // Refuses overlong forms, which the lead byte alone does not reveal: E0 80 AF decodes to 2F,
    // below the 800 that three bytes must reach.
    if (value < smallest[length] || value > largestScalar ||
        (value >= firstSurrogate && value <= lastSurrogate)) {
        return {};
    }
    return {value, length};
}

bool isValid(std::span<const std::uint8_t> bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded decoded = decode(bytes, at);
        // Stopping here also keeps the loop from standing still, since at would not advance.
        if (decoded.length == 0) {
            return false;
        }
        at += decoded.length;
    }
    return true;
}

// Expects a scalar value and does not check for one. E9 becomes C3 A9: the top bits go into the
// lead byte, the low six into the continuation.
void append(std::string& out, char32_t character) {
    auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    const auto c = static_cast<unsigned>(character);
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

}  // namespace selfdoc::platform::utf8
