// Running a program to its end, with its standard output and error captured.
#pragma once

#include <string>
#include <vector>

namespace selfdoc::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProgramRun runProgram(const std::vector<std::string>& command,
                      const std::string& workingFolder = ".");

}  // namespace selfdoc::testing
