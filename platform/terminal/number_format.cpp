// Integers written as printf writes them: sign or prefix, zeros to the precision, padding to
// the width.
#include "platform/terminal/number_format.h"

#include <algorithm>
#include <cstdlib>

namespace selfdoc::platform::terminal::terminfo {
namespace {

// Turns the text of a printf conversion into a NumberFormat, and an int into characters by that
// format. Parsing moves one index through flags, width and precision in that order; formatting
// builds digits, prefix and padding apart and joins them last. The same bound caps the parsed
// numbers and the finished text.
constexpr int longest = 63;

// Moves at past the whole run of digits even when the value is capped, so the caller finds a '.'
// behind it. Capping at each step also prevents overflow: "100" goes 1, 10, 63. No digits give 0.
int numberAt(std::string_view text, std::size_t& at) {
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = std::min(longest, value * 10 + (text[at++] - '0'));
    }
    return value;
}

std::string digitsOf(unsigned long long value, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // The body runs before the test so that zero still gives "0".
    do {
        text.insert(text.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return text;
}

}  // namespace

NumberFormat numberFormat(std::string_view text, char conversion) {
    NumberFormat format;
    format.conversion = conversion;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        const char flag = text[at];
        if (flag == '-') {
            format.left = true;
        } else if (flag == '+') {
            format.plus = true;
        } else if (flag == ' ') {
            format.space = true;
        } else if (flag == '#') {
            format.alternate = true;
        } else if (flag == '0') {
            format.zeros = true;
        } else {
            break;
        }
    }
    // Leading zeros were taken as flags above: "05" means zeros with width 5.
    format.width = numberAt(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        // A '.' without digits sets precision 0, which differs from no precision.
        format.precision = numberAt(text, at);
    }
    return format;
}

std::string formatNumber(const NumberFormat& format, int value) {
    const bool isSigned = format.conversion == 'd';
    const unsigned base = format.conversion == 'o' ? 8 : format.conversion == 'd' ? 10 : 16;
    // Widening before llabs gives the lowest int a magnitude; the unsigned conversions take the
    // bit pattern, so -1 in 'x' is ffffffff.
    const unsigned long long magnitude =
        isSigned ? static_cast<unsigned long long>(std::llabs(static_cast<long long>(value)))
                 : static_cast<unsigned>(value);
    std::string digits = digitsOf(magnitude, base, format.conversion == 'X');
    if (format.precision) {
        if (*format.precision == 0 && magnitude == 0) {
            digits.clear();
        }
        if (digits.size() < static_cast<std::size_t>(*format.precision)) {
            digits.insert(0, static_cast<std::size_t>(*format.precision) - digits.size(), '0');
        }
    }
    std::string_view prefix;
    if (isSigned) {
        prefix = value < 0 ? "-" : format.plus ? "+" : format.space ? " " : "";
    } else if (format.alternate && base == 8 && (digits.empty() || digits.front() != '0')) {
        // This zero counts as a digit, and is left out where precision already put one in front.
        digits.insert(0, "0");
    } else if (format.alternate && base == 16 && magnitude != 0) {
        prefix = format.conversion == 'X' ? "0X" : "0x";
    }
    const std::size_t length = prefix.size() + digits.size();
    const std::size_t width = static_cast<std::size_t>(format.width);
    const std::size_t padding = length >= width ? 0 : width - length;
    std::string text;
    // Spaces go before the prefix, zeros after it: -42 in width 5 is "  -42" or "-0042". A
    // precision or '-' turns zero padding off.
    if (!format.left && !(format.zeros && !format.precision)) {
        text.append(padding, ' ');
    }
    text.append(prefix);
    if (!format.left && format.zeros && !format.precision) {
        text.append(padding, '0');
    }
    text.append(digits);
    if (format.left) {
        text.append(padding, ' ');
    }
    text.resize(std::min<std::size_t>(text.size(), longest));
    return text;
}

}  // namespace selfdoc::platform::terminal::terminfo
