// What a program of selfdoc tells its user when its standard output could not be written:
// the same words from the selfdoc command and from every packed program, then the system's
// reason.
#pragma once

#include <string>
#include <string_view>

namespace selfdoc::platform {

inline std::string standardOutputFailure(std::string_view reason) {
    return "cannot write to standard output: " + std::string(reason);
}

}  // namespace selfdoc::platform
