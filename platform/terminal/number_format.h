// printf's integer conversions (d, o, x and X, with their flags, width and precision) for the
// parameters of terminfo strings; the runtime of a packed document carries no printf.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace selfdoc::platform::terminal::terminfo {

struct NumberFormat {
    bool left = false;       // '-'
    bool plus = false;       // '+'
    bool space = false;      // ' '
    bool alternate = false;  // '#'
    bool zeros = false;      // '0'
    int width = 0;
    std::optional<int> precision;
    char conversion = 'd';
};

// The flags, width and precision as they stand between '%' and the conversion; widths and
// precisions past 63 are taken as 63.
NumberFormat numberFormat(std::string_view flagsWidthPrecision, char conversion);

// The value as printf writes it, never longer than 63 characters.
std::string formatNumber(const NumberFormat& format, int value);

}  // namespace selfdoc::platform::terminal::terminfo
