// selfdoc and less side by side, each in its own 80x25 pseudo-terminal with
// TERM=xterm-256color, driven by the same keys: bytes written, CPU time, time to the first
// screen, peak memory; then selfdoc's idle costs and how fast a key is seen. With --lean:
// the weight of a packed document, one-line scrolls on long and short lines, and the quiet
// of a paused auto-scroll.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/pty_terminal.h"

using selfdoc::testing::PtyTerminal;
using namespace std::chrono_literals;

namespace {

constexpr auto quiet = 60ms;

// CPU time the process has used, in nanoseconds, from the scheduler's own account.
double cpuNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    in >> ns;
    return ns;
}

long peakResidentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

struct Program {
    std::string name;
    std::vector<std::string> command;
    std::string pageDown, down, up, right, left, end, home, pageUp;
    std::function<std::string(int)> search;  // the keys of search number n
};

// What the terminal shows: each cell's glyph and colours.
struct ShownCell {
    std::string glyph;
    selfdoc::testing::CellColours colours;
    bool operator==(const ShownCell& other) const {
        return glyph == other.glyph && colours.foreground == other.colours.foreground &&
               colours.background == other.colours.background;
    }
};
using Snapshot = std::vector<std::vector<ShownCell>>;

std::vector<std::string> glyphsOf(const std::string& row) {
    std::vector<std::string> glyphs;
    for (std::size_t i = 0; i < row.size();) {
        std::size_t length = 1;
        while (i + length < row.size() &&
               (static_cast<unsigned char>(row[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        glyphs.push_back(row.substr(i, length));
        i += length;
    }
    return glyphs;
}

Snapshot snapshot(const PtyTerminal& terminal) {
    Snapshot shown;
    for (int r = 0; r < 25; ++r) {
        const auto glyphs = glyphsOf(terminal.row(r));
        std::vector<ShownCell> cells;
        for (int c = 0; c < 80; ++c) {
            cells.push_back({glyphs[static_cast<std::size_t>(c)], terminal.colours(r, c)});
        }
        shown.push_back(cells);
    }
    return shown;
}

// The fewest bytes an xterm needs to turn one screen into the other: for each run of changed
// cells a cursor address, the glyphs, and a colour sequence wherever the colour changes.
std::size_t minimumBytes(const Snapshot& before, const Snapshot& after) {
    std::size_t bytes = 0;
    int foreground = -2;
    int background = -2;
    for (int r = 0; r < 25; ++r) {
        bool inRun = false;
        for (int c = 0; c < 80; ++c) {
            const ShownCell& cell = after[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (cell == before[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) {
                inRun = false;
                continue;
            }
            if (!inRun) {
                bytes +=
                    ("\x1B[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H").size();
                inRun = true;
            }
            if (cell.colours.foreground != foreground) {
                bytes += ("\x1B[38;5;" + std::to_string(cell.colours.foreground) + "m").size();
                foreground = cell.colours.foreground;
            }
            if (cell.colours.background != background) {
                bytes += ("\x1B[48;5;" + std::to_string(cell.colours.background) + "m").size();
                background = cell.colours.background;
            }
            bytes += cell.glyph.size();
        }
    }
    return bytes;
}

struct Figures {
    double firstScreenBytes = 0;
    double firstScreenMs = 0;
    double bytesPerPageDown = 0;
    double minimumPerPageDown = 0;
    double bytesPerDown = 0;
    double bytesPerUp = 0;
    double mixedCpuMs = 0;
    double searchCpuMs = 0;
    double peakMb = 0;
};

// Both programs get the keys an xterm sends in keypad-transmit mode; only the key that opens
// a search differs. Search n looks for one of the lines "L0001" to "L0600".
Program programOf(std::string name, std::vector<std::string> command, std::string searchKey) {
    return {std::move(name),
            std::move(command),
            "\x1B[6~",
            "\x1BOB",
            "\x1BOA",
            "\x1BOC",
            "\x1BOD",
            "\x1BOF",
            "\x1BOH",
            "\x1B[5~",
            [searchKey](int n) {
                return searchKey + "L" + std::to_string(10001 + (n * 37) % 600).substr(1) + "\r";
            }};
}

std::size_t sendAndCount(PtyTerminal& terminal, const std::string& keys, int times) {
    const std::size_t before = terminal.output().size();
    for (int i = 0; i < times; ++i) {
        terminal.send(keys);
        terminal.waitForQuiet(quiet);
    }
    return terminal.output().size() - before;
}

Figures measure(const Program& program) {
    Figures figures;
    const auto started = std::chrono::steady_clock::now();
    PtyTerminal terminal(program.command, 25, 80);
    auto lastByte = started;
    std::size_t seen = 0;
    terminal.waitFor([&] {
        if (terminal.output().size() != seen) {
            seen = terminal.output().size();
            lastByte = std::chrono::steady_clock::now();
        }
        return seen > 0 && std::chrono::steady_clock::now() - lastByte > 200ms;
    });
    figures.firstScreenBytes = static_cast<double>(terminal.output().size());
    figures.firstScreenMs = std::chrono::duration<double, std::milli>(lastByte - started).count();
    std::size_t pageBytes = 0;
    std::size_t minimum = 0;
    for (int page = 0; page < 20; ++page) {
        const Snapshot before = snapshot(terminal);
        pageBytes += sendAndCount(terminal, program.pageDown, 1);
        minimum += minimumBytes(before, snapshot(terminal));
    }
    figures.bytesPerPageDown = static_cast<double>(pageBytes) / 20;
    figures.minimumPerPageDown = static_cast<double>(minimum) / 20;
    terminal.send(program.home);
    terminal.waitForQuiet(quiet);
    terminal.send(program.pageDown);
    terminal.waitForQuiet(quiet);
    figures.bytesPerDown = static_cast<double>(sendAndCount(terminal, program.down, 100)) / 100;
    figures.bytesPerUp = static_cast<double>(sendAndCount(terminal, program.up, 100)) / 100;

    const std::vector<std::string> mixed = {program.pageDown, program.pageUp, program.down,
                                            program.up,       program.right,  program.left,
                                            program.end,      program.home};
    double cpu = cpuNanoseconds(terminal.pid());
    for (int i = 0; i < 500; ++i) {
        terminal.send(mixed[static_cast<std::size_t>(i) % mixed.size()]);
        terminal.waitForQuiet(5ms);
    }
    terminal.waitForQuiet(quiet);
    figures.mixedCpuMs = (cpuNanoseconds(terminal.pid()) - cpu) / 1e6;
    cpu = cpuNanoseconds(terminal.pid());
    for (int i = 0; i < 50; ++i) {
        terminal.send(program.search(i));
        terminal.waitForQuiet(10ms);
    }
    terminal.waitForQuiet(quiet);
    figures.searchCpuMs = (cpuNanoseconds(terminal.pid()) - cpu) / 1e6;
    figures.peakMb = static_cast<double>(peakResidentKb(terminal.pid())) / 1024;
    return figures;
}

// CPU share of one core over a stretch of seconds.
double cpuShare(PtyTerminal& terminal, std::chrono::seconds stretch) {
    const double before = cpuNanoseconds(terminal.pid());
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < stretch) {
        terminal.waitForQuiet(200ms, 300ms);
    }
    const double wall =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (cpuNanoseconds(terminal.pid()) - before) / wall;
}

double responseMs(PtyTerminal& terminal, const std::string& keys) {
    terminal.waitForQuiet(100ms);
    const std::size_t before = terminal.output().size();
    const auto sent = std::chrono::steady_clock::now();
    terminal.send(keys);
    terminal.waitFor([&] { return terminal.output().size() != before; });
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
        .count();
}

long contextSwitches(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long switches = 0;
    while (std::getline(in, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
            line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
            switches += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return switches;
}

struct Scrolls {
    double bytesPerDown = 0;
    double bytesPerUp = 0;
};

// One-line scrolls in the middle of the document: 100 Down, then 100 Up.
Scrolls measureScrolls(const Program& program) {
    PtyTerminal terminal(program.command, 25, 80);
    terminal.waitForQuiet(300ms);
    terminal.send(program.pageDown);
    terminal.waitForQuiet(quiet);
    Scrolls scrolls;
    scrolls.bytesPerDown = static_cast<double>(sendAndCount(terminal, program.down, 100)) / 100;
    scrolls.bytesPerUp = static_cast<double>(sendAndCount(terminal, program.up, 100)) / 100;
    return scrolls;
}

struct Quiet {
    double cpuMs = 0;
    double wakeUps = 0;
};

// CPU time and wake-ups (context switches) over five seconds in which nothing happens.
Quiet measureQuiet(PtyTerminal& terminal) {
    terminal.waitForQuiet(300ms);
    const double cpu = cpuNanoseconds(terminal.pid());
    const long switches = contextSwitches(terminal.pid());
    std::this_thread::sleep_for(5s);
    return {(cpuNanoseconds(terminal.pid()) - cpu) / 1e6,
            static_cast<double>(contextSwitches(terminal.pid()) - switches)};
}

void row(const char* figure, double selfdoc, double less, const char* unit) {
    std::printf("| %-34s | %12.1f | %12.1f | %6.2f | %s\n", figure, selfdoc, less,
                less > 0 ? selfdoc / less : 0.0, unit);
}

}  // namespace

// The figures of a packed document's weight and of one-line scrolls and quiet, beside less:
// less waits for a key where selfdoc's auto-scroll is paused.
int leanAndQuiet(const std::string& selfdoc, const std::string& text, const std::string& shortText,
                 const std::string& emptyPacked) {
    const auto scrollsOf = [&](const std::string& document) {
        return std::pair(measureScrolls(programOf("selfdoc", {selfdoc, "view", document}, "f")),
                         measureScrolls(programOf("less", {"/usr/bin/less", document}, "/")));
    };
    const auto [ours, theirs] = scrollsOf(text);
    const auto [oursShort, theirsShort] = scrollsOf(shortText);
    PtyTerminal paused({selfdoc, "view", text}, 25, 80);
    paused.waitForQuiet(300ms);
    paused.send("\x13");  // Ctrl+S
    paused.readFor(600ms);
    paused.send(" ");
    paused.readFor(1000ms);  // the block under way ends before the pause begins
    const Quiet oursQuiet = measureQuiet(paused);
    PtyTerminal waiting({"/usr/bin/less", text}, 25, 80);
    const Quiet theirsQuiet = measureQuiet(waiting);
    std::ifstream packed(emptyPacked, std::ios::binary | std::ios::ate);
    std::ifstream lessProgram("/usr/bin/less", std::ios::binary | std::ios::ate);
    std::printf("| %-44s | %12s | %12s | %6s |\n", "figure", "selfdoc", "less", "ratio");
    std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(14, '-').c_str(),
                std::string(14, '-').c_str(), std::string(8, '-').c_str());
    const auto line = [](const char* figure, double a, double b, const char* unit) {
        std::printf("| %-44s | %12.1f | %12.1f | %6.2f | %s\n", figure, a, b, b > 0 ? a / b : 0.0,
                    unit);
    };
    line("empty packed document (less: its program)", static_cast<double>(packed.tellg()),
         static_cast<double>(lessProgram.tellg()), "bytes");
    line("bytes per Down, 78-column text (100)", ours.bytesPerDown, theirs.bytesPerDown, "bytes");
    line("bytes per Down, lines of 1-3 characters", oursShort.bytesPerDown,
         theirsShort.bytesPerDown, "bytes");
    line("bytes per Up, 78-column text (100)", ours.bytesPerUp, theirs.bytesPerUp, "bytes");
    line("bytes per Up, lines of 1-3 characters", oursShort.bytesPerUp, theirsShort.bytesPerUp,
         "bytes");
    line("CPU in 5 s, paused (less: waiting)", oursQuiet.cpuMs, theirsQuiet.cpuMs, "ms");
    line("wake-ups in 5 s, paused (less: waiting)", oursQuiet.wakeUps, theirsQuiet.wakeUps, "");
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--lean") {
        return leanAndQuiet(argv[2], argv[3], argv[4], argv[5]);
    }
    if (argc < 3) {
        std::cerr << "usage: terminal_bench SELFDOC DOCUMENT\n"
                     "       terminal_bench --lean SELFDOC TEXT SHORT_TEXT EMPTY_PACKED\n";
        return 2;
    }
    const std::string selfdoc = argv[1];
    const std::string document = argv[2];
    const Program ours = programOf("selfdoc", {selfdoc, "view", document}, "f");
    const Program less = programOf("less", {"/usr/bin/less", document}, "/");
    const Figures a = measure(ours);
    const Figures b = measure(less);
    std::printf("| %-34s | %12s | %12s | %6s |\n", "figure", "selfdoc", "less", "ratio");
    std::printf("|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(14, '-').c_str(),
                std::string(14, '-').c_str(), std::string(8, '-').c_str());
    row("bytes, first screen", a.firstScreenBytes, b.firstScreenBytes, "bytes");
    row("bytes per PgDn (20)", a.bytesPerPageDown, b.bytesPerPageDown, "bytes");
    row("  least the changed cells need", a.minimumPerPageDown, b.minimumPerPageDown, "bytes");
    row("bytes per Down (100)", a.bytesPerDown, b.bytesPerDown, "bytes");
    row("bytes per Up (100)", a.bytesPerUp, b.bytesPerUp, "bytes");
    row("CPU, 500 mixed keys", a.mixedCpuMs, b.mixedCpuMs, "ms");
    row("CPU, 50 searches", a.searchCpuMs, b.searchCpuMs, "ms");
    row("time to the first screen", a.firstScreenMs, b.firstScreenMs, "ms");
    row("peak resident memory", a.peakMb, b.peakMb, "MB");

    PtyTerminal idle({selfdoc, "view", document}, 25, 80);
    idle.waitForQuiet(300ms);
    const double waiting = cpuShare(idle, 10s);
    const double keyWhileWaiting = responseMs(idle, "\x1BOB");
    idle.send("\x13");  // Ctrl+S
    const double running = cpuShare(idle, 10s);
    idle.send(" ");
    idle.waitForQuiet(600ms);
    const double paused = cpuShare(idle, 10s);
    const double keyWhilePaused = responseMs(idle, "\x1B[6~");
    std::printf("\nIdle costs of selfdoc (share of one core over 10 s):\n");
    std::printf("  waiting for a key:      %.3f %%\n", waiting);
    std::printf("  auto-scroll running:    %.3f %%\n", running);
    std::printf("  auto-scroll paused:     %.3f %%\n", paused);
    std::printf("Time from a key to the first byte of its answer:\n");
    std::printf("  while waiting for a key: %.1f ms\n", keyWhileWaiting);
    std::printf("  while the auto-scroll is paused: %.1f ms (one tick is 54.9 ms)\n",
                keyWhilePaused);
    return 0;
}
