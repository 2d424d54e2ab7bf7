// Running a program to its end, with its standard output and error captured.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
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

// Runs the command with its output captured; one that has not ended by the deadline (as on
// a quick machine: e2e/test_time.h scales it) is killed, its exit code is then -1, and its
// standard error ends with a line that says how long it was given.
ProgramRun runProgram(const std::vector<std::string>& command,
                      const std::string& workingFolder = ".",
                      std::chrono::milliseconds deadline = std::chrono::seconds(30));

// Waits for the child until the time (scaled as every deadline) runs out; its wait status,
// or none.
std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace selfdoc::testing
