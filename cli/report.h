// What a command tells its user when it fails, and the exit codes it then ends with.
#pragma once

#include <string>

namespace selfdoc::cli {

inline constexpr int fileError = 1;   // an input or an output could not be used
inline constexpr int usageError = 2;  // the command line was wrong

// One line on standard error, "selfdoc: " first; gives the code back.
int report(int code, const std::string& message);

}  // namespace selfdoc::cli
