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

// In a child process: replaces it with the command, searching PATH for a bare name; ends
// the child with 127 when that fails.
[[noreturn]] void execCommand(const std::vector<std::string>& command);

ProgramRun runProgram(const std::vector<std::string>& command,
                      const std::string& workingFolder = ".");

}  // namespace selfdoc::testing
