// DOS's printer devices by name: "LPT1" and "LPT2", in any letter case, as the document's
// writing to a file may name them. Every machine sends those to its own printer.
#pragma once

#include <string_view>

namespace selfdoc::platform {

constexpr bool isPrinterName(std::string_view name) {
    const auto upper = [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    return name.size() == 4 && upper(name[0]) == 'L' && upper(name[1]) == 'P' &&
           upper(name[2]) == 'T' && (name[3] == '1' || name[3] == '2');
}

}  // namespace selfdoc::platform
