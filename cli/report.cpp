// The failure line every command writes.
#include "cli/report.h"

#include <iostream>

namespace selfdoc::cli {

int report(int code, const std::string& message) {
    std::cerr << "selfdoc: " << message << "\n";
    return code;
}

}  // namespace selfdoc::cli
