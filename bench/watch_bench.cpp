// view --watch from a save to the redrawn screen: selfdoc in an 80x25 pseudo-terminal, the
// file saved in place or by rename, and the time until the terminal shows the new text.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"

using selfdoc::testing::PtyTerminal;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int saves = 40;

// The version stands in each line, so any part of the list on the screen tells which save it came
// from. With 200 lines the text is far longer than the 25 rows.
std::string documentOf(int version) {
    std::string text = "# Watched\n\n";
    for (int line = 1; line <= 200; ++line) {
        text += "- version " + std::to_string(version) + ", line " + std::to_string(line) + "\n";
    }
    return text;
}

// By rename, the text goes to a file beside the target and then replaces it in one step. The
// temporary stream has closed by then, so the new file is complete when it takes the name.
void save(const std::string& path, const std::string& text, bool byRename) {
    const std::string target = byRename ? path + ".new" : path;
    std::ofstream(target, std::ios::binary | std::ios::trunc) << text;
    if (byRename) {
        std::filesystem::rename(target, path);
    }
}

// Milliseconds from each save until row 3 shows the new version, in order.
std::vector<double> measure(const std::string& selfdoc, const std::string& path, bool byRename) {
    // The file must exist before the viewer opens it. Version 0 is never timed, and it also undoes
    // what an earlier measure() left.
    save(path, documentOf(0), false);
    PtyTerminal terminal({selfdoc, "view", "--watch", path}, 25, 80);
    if (!terminal.waitForText(24, "Row=0001")) {
        throw std::runtime_error("the viewer did not start");
    }
    std::vector<double> times;
    for (int version = 1; version <= saves; ++version) {
        const std::string expected = "version " + std::to_string(version) + ", line 1";
        // The clock starts before the save, so writing the file is part of each time.
        const auto start = Clock::now();
        save(path, documentOf(version), byRename);
        if (!terminal.waitFor([&] { return terminal.holds(expected); })) {
            throw std::runtime_error("save " + std::to_string(version) + " was not shown");
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    terminal.send("\x1B");
    terminal.waitForExit();
    return times;
}

void report(const char* how, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    // With 40 sorted times these are indices 20, 36 and 39. The vector must not be empty.
    std::printf("%-22s median %6.2f ms   90th %6.2f ms   worst %6.2f ms   (%d saves)\n", how,
                times[times.size() / 2], times[times.size() * 9 / 10], times.back(), saves);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: selfdoc_watch_bench SELFDOC\n";
        return 2;
    }
    // The process id keeps runs at the same time out of each other's folder, which is removed on
    // success and on failure.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("selfdoc-watch-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "watched.md").string();
    try {
        report("saved in place", measure(argv[1], path, false));
        report("saved by rename", measure(argv[1], path, true));
    } catch (const std::exception& error) {
        std::cerr << "selfdoc_watch_bench: " << error.what() << "\n";
        std::filesystem::remove_all(folder);
        return 1;
    }
    std::filesystem::remove_all(folder);
    return 0;
}
