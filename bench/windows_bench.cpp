// The packed Linux program beside the packed Windows program under wine, each in an 80x25
// pseudo-terminal: the time from the start to the first whole screen (the status row's Row
// field drawn), over several starts, the first of them apart.
//
// Usage: selfdoc_windows_bench LINUX_PROGRAM WINDOWS_PROGRAM WINE WINEPREFIX [STARTS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"

using selfdoc::testing::PtyTerminal;

namespace {

// Milliseconds to the first screen, or a negative number when it never came.
double firstScreenMs(const std::vector<std::string>& command,
                     const std::vector<std::string>& environment) {
    const auto started = std::chrono::steady_clock::now();
    PtyTerminal terminal(command, 25, 80, environment);
    const bool shown =
        terminal.waitFor([&] { return terminal.row(24).find("Row=0001") != std::string::npos; },
                         std::chrono::seconds(60));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    terminal.send("\x1B");
    terminal.waitForExit(std::chrono::seconds(20));
    return shown ? ms : -1;
}

void report(const char* name, std::vector<double> times) {
    const double first = times.front();
    std::sort(times.begin() + 1, times.end());
    const double median = times[1 + (times.size() - 1) / 2];
    std::printf("%-28s first start %7.1f ms, then median %7.1f ms, best %7.1f ms (%zu starts)\n",
                name, first, median, times[1], times.size() - 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s LINUX_PROGRAM WINDOWS_PROGRAM WINE WINEPREFIX [STARTS]\n",
                     argv[0]);
        return 2;
    }
    const int starts = argc > 5 ? std::max(2, std::stoi(argv[5])) : 10;
    const std::vector<std::string> terminal = {"TERM=xterm-256color"};
    const std::vector<std::string> wine = {"TERM=xterm-256color",
                                           std::string("WINEPREFIX=") + argv[4], "WINEDEBUG=-all"};
    std::vector<double> linux;
    std::vector<double> windows;
    for (int start = 0; start <= starts; ++start) {
        linux.push_back(firstScreenMs({argv[1]}, terminal));
        windows.push_back(firstScreenMs({argv[3], argv[2]}, wine));
    }
    report("Linux runtime:", linux);
    report("Windows runtime under wine:", windows);
    return 0;
}
