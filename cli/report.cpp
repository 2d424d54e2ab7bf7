// The failure line every command writes, and how two names are told to be one file.
#include "cli/report.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace selfdoc::cli {

int report(int code, const std::string& message) {
    std::cerr << "selfdoc: " << message << "\n";
    return code;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code code;
    return std::filesystem::equivalent(a, b, code) ||
           std::filesystem::weakly_canonical(a, code) == std::filesystem::weakly_canonical(b, code);
}

}  // namespace selfdoc::cli
