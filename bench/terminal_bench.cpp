// A packed document, run as its readers run it, beside less and beside the floor, each in its
// own 80x25 pseudo-terminal with TERM=xterm-256color and driven by the same keys. The floor
// of a screen change is the fewest bytes that make it (screen_floor.h), checked on a terminal
// of its own; the floor of start-up is a static program that writes the first screen's floor
// bytes and nothing else. Then the packed document's idle costs, and the weight of an empty
// one.
#include <signal.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/pty_terminal.h"
#include "e2e/run_program.h"
#include "screen_floor.h"

using selfdoc::bench::Screen;
using selfdoc::bench::ScreenFloor;
using selfdoc::testing::PtyTerminal;
using namespace std::chrono_literals;

namespace {

// The silence passed to waitForQuiet after each counted key and after each timed batch; within the
// batches 5 and 10 ms are used instead.
constexpr auto quiet = 60ms;
// An odd count, so the median is a run that was really measured: index 7 of the 15 sorted values.
constexpr int startUpRuns = 15;

// The words of a /proc file that follow its last ')', or all its words where it has none, as in
// schedstat. A file that cannot be read gives an empty vector, which callers must check before
// indexing. In stat the first word kept is field 3, the state, so field n stands at index n - 3.
std::vector<std::string> procFields(pid_t pid, const char* file) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // /proc/PID/stat: the name may hold blanks, so the fields are counted after its ')'.
    const auto close = all.rfind(')');
    // The cut is at the last ')' because the name may itself hold one; the fields after it are a
    // letter and numbers.
    std::istringstream fields(close == std::string::npos ? all : all.substr(close + 1));
    std::vector<std::string> words;
    for (std::string word; fields >> word;) {
        words.push_back(word);
    }
    return words;
}

// CPU time the process has used, in milliseconds, from the scheduler's own account.
double cpuMs(pid_t pid) {
    // The first number of schedstat is nanoseconds on the CPU, so 2500000 becomes 2.5 ms. A
    // process that is gone counts as 0.
    const auto fields = procFields(pid, "schedstat");
    return fields.empty() ? 0 : std::stod(fields[0]) / 1e6;
}

// Minor and major page faults: fields 10 and 12 of /proc/PID/stat, 8 and 10 after the name.
double pageFaults(pid_t pid) {
    const auto fields = procFields(pid, "stat");
    // Field 10 stands at index 7 and field 12 at index 9; the size test covers both and gives 0
    // for a process that is gone.
    return fields.size() > 10 ? std::stod(fields[7]) + std::stod(fields[9]) : 0;
}

// The number after "key:" in /proc/PID/status, or 0 where no line has the key. std::stol skips the
// blanks before the number and stops at a unit such as kB, so memory figures stay in the file's
// KiB.
long statusValue(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        // Searching back from position 0 matches the start of the line only, so
        // "voluntary_ctxt_switches" does not find the line "nonvoluntary_ctxt_switches". The colon
        // keeps a key from matching a longer one that begins with it.
        if (line.rfind(key + ":", 0) == 0) {
            return std::stol(line.substr(key.size() + 1));
        }
    }
    return 0;
}

struct Program {
    std::vector<std::string> command;
    std::string searchKey;  // the key that opens a search
};

// Reads a libvterm screen into the form that fromTerminal builds from the program's terminal. The
// two are compared with ==, so both must write a blank as " " and a default colour as -1.
Screen fromVterm(VTermScreen* screen, VTermState* state) {
    Screen shown;
    for (int r = 0; r < selfdoc::bench::floorRows; ++r) {
        for (int c = 0; c < selfdoc::bench::floorColumns; ++c) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
            auto& out = shown.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            out.glyph.clear();
            // libvterm gives 0 for a cell never written or erased; it looks the same as a written
            // blank and must compare equal to one.
            const char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
            char bytes[4];
            int length = 0;
            if (glyph < 0x80) {
                bytes[length++] = static_cast<char>(glyph);
            } else if (glyph < 0x800) {
                bytes[length++] = static_cast<char>(0xC0 | (glyph >> 6));
                bytes[length++] = static_cast<char>(0x80 | (glyph & 0x3F));
            } else {
                // Three bytes carry code points up to U+FFFF. U+2500, a box line, becomes E2 94
                // 80: the top four bits, then six, then six.
                bytes[length++] = static_cast<char>(0xE0 | (glyph >> 12));
                bytes[length++] = static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
                bytes[length++] = static_cast<char>(0x80 | (glyph & 0x3F));
            }
            out.glyph.assign(bytes, static_cast<std::size_t>(length));
            const auto index = [](const VTermColor& colour) {
                // The defaults are tested first because libvterm keeps them as flags beside the
                // colour's type, so a default may also carry an index or RGB value.
                if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour) ||
                    !VTERM_COLOR_IS_INDEXED(&colour)) {
                    return -1;
                }
                return static_cast<int>(colour.indexed.idx);
            };
            out.foreground = index(cell.fg);
            out.background = index(cell.bg);
        }
    }
    VTermPos cursor{};
    // The cursor comes from the state layer, as the screen layer only holds cells. It takes part
    // in the comparison, so the floor's bytes must also leave the cursor where the program did.
    vterm_state_get_cursorpos(state, &cursor);
    shown.cursorRow = cursor.row;
    shown.cursorColumn = cursor.col;
    return shown;
}

// Splits UTF-8 into one string per code point: a byte of the form 10xxxxxx joins the glyph before
// it. The bytes 61 C3 A9 give two glyphs, "a" and the two bytes of "é". The inner loop stops at
// the end of the row, so a glyph that is cut short is kept as it stands.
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

Screen fromTerminal(const PtyTerminal& terminal) {
    Screen shown;
    for (int r = 0; r < selfdoc::bench::floorRows; ++r) {
        // The row must come with its trailing blanks, at least 80 glyphs in all, because the loop
        // below indexes them by column without a check.
        const auto glyphs = glyphsOf(terminal.row(r));
        for (int c = 0; c < selfdoc::bench::floorColumns; ++c) {
            auto& cell = shown.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            const auto colours = terminal.colours(r, c);
            cell = {glyphs[static_cast<std::size_t>(c)], colours.foreground, colours.background};
        }
    }
    std::tie(shown.cursorRow, shown.cursorColumn) = terminal.cursor();
    return shown;
}

// A terminal fed only the floor's bytes: each must leave it showing what the program's shows.
class FloorCheck {
  public:
    // UTF-8 is switched on before any byte is written, or each byte of a longer glyph would be
    // taken as a character of its own. The hard reset readies the screen layer for the first
    // write.
    FloorCheck() : vterm_(vterm_new(25, 80)) {
        vterm_set_utf8(vterm_, 1);
        screen_ = vterm_obtain_screen(vterm_);
        vterm_screen_reset(screen_, 1);
    }
    // Freeing the terminal frees its screen layer too, so screen_ is not released apart. Copies
    // are ruled out below because two owners would free the same terminal.
    ~FloorCheck() { vterm_free(vterm_); }
    FloorCheck(const FloorCheck&) = delete;
    FloorCheck& operator=(const FloorCheck&) = delete;

    // The floor's bytes for the change to the screen.
    std::size_t bytesTo(const Screen& next, std::optional<int> textMoved = std::nullopt) {
        // floor_ encodes from the screen the previous call left, and vterm_ still shows that
        // screen, so the calls must follow the program's changes in order. One left out makes the
        // next call pay for both changes at once.
        const std::string bytes = floor_.change(next, textMoved);
        vterm_input_write(vterm_, bytes.data(), bytes.size());
        // Glyphs, both colours and the cursor must all agree. A difference is counted rather than
        // thrown, so the run goes on and compare prints the count under its table.
        if (!(fromVterm(screen_, vterm_obtain_state(vterm_)) == next)) {
            ++mismatches_;
        }
        return bytes.size();
    }
    int mismatches() const { return mismatches_; }

  private:
    VTerm* vterm_;
    VTermScreen* screen_;
    ScreenFloor floor_;
    int mismatches_ = 0;
};

// The page keys are CSI sequences. The arrows, End and Home below use the SS3 form, ESC O, which
// xterm sends while a program has the application cursor keys on.
const std::string pageDownKey = "\x1B[6~";
const std::string pageUpKey = "\x1B[5~";
const std::string downKey = "\x1BOB";
const std::string upKey = "\x1BOA";
const std::string rightKey = "\x1BOC";
const std::string leftKey = "\x1BOD";
const std::string endKey = "\x1BOF";
const std::string homeKey = "\x1BOH";

// The program's bytes for the keys, and the floor's for the same screen changes.
struct Cost {
    double bytes = 0;
    double floor = 0;
};

// One program in its own terminal, with a floor that follows it from screen to screen. The floor
// stays in step only while keys go through keys() or alternate().
class Session {
  public:
    explicit Session(const Program& program) : terminal_(program.command, 25, 80) {
        terminal_.waitForQuiet(300ms);
        // The output is kept from the start of the program, so its size here is the whole cost of
        // the first screen, mode settings included. The floor's first change clears a terminal of
        // unknown contents, so it too pays for a full screen.
        firstScreen_.bytes = static_cast<double>(terminal_.output().size());
        firstScreen_.floor = static_cast<double>(floor_.bytesTo(shown()));
    }

    Screen shown() const { return fromTerminal(terminal_); }

    // The average cost of each key, sent one after the other, each answered before the next.
    // A key that moves the text by a line lets the floor scroll the text rows by one.
    Cost keys(const std::string& key, int times) {
        // The sign is that of the text, not of the key: Down moves the text up a line, which is 1,
        // and Up moves it down, which is -1. For other keys the floor gets no hint and does not
        // scroll.
        const std::optional<int> textMoved = key == downKey ? std::optional(1)
                                             : key == upKey ? std::optional(-1)
                                                            : std::nullopt;
        Cost cost;
        for (int i = 0; i < times; ++i) {
            // The output only grows, so the difference in size is what this key brought: 5200
            // bytes before and 5260 after make 60.
            const std::size_t before = terminal_.output().size();
            terminal_.send(key);
            terminal_.waitForQuiet(quiet);
            cost.bytes += static_cast<double>(terminal_.output().size() - before);
            cost.floor += static_cast<double>(floor_.bytesTo(shown(), textMoved));
        }
        // times must be above zero, as it divides both sums.
        return {cost.bytes / times, cost.floor / times};
    }

    // Alternating keys, the cost of each of them apart.
    std::pair<Cost, Cost> alternate(const std::string& first, const std::string& second,
                                    int times) {
        Cost a;
        Cost b;
        for (int i = 0; i < times; ++i) {
            const Cost one = keys(first, 1);
            const Cost two = keys(second, 1);
            // Each round adds its share, so the sums end as averages: with five rounds, a key that
            // cost 100 bytes adds 20.
            a = {a.bytes + one.bytes / times, a.floor + one.floor / times};
            b = {b.bytes + two.bytes / times, b.floor + two.floor / times};
        }
        return {a, b};
    }

    // For readings of the process and for keys sent in bulk. The floor does not see keys sent this
    // way.
    PtyTerminal& terminal() { return terminal_; }
    const Cost& firstScreen() const { return firstScreen_; }
    int floorMismatches() const { return floor_.mismatches(); }

  private:
    PtyTerminal terminal_;
    FloorCheck floor_;
    Cost firstScreen_;
};

}  // namespace

namespace {

// The costs are averages per key, while the CPU figures are totals for a whole batch of keys or
// searches. peakKb is in KiB.
struct Figures {
    Cost firstScreen, pageDown, pageUp, end, home, down, up;
    double mixedCpuMs = 0;
    double searchCpuMs = 0;
    double peakKb = 0;
    int floorMismatches = 0;
};

// Runs one program through the whole course of keys in a single session, so each step starts from
// the view the step before it left.
Figures measure(const Program& program) {
    Session session(program);
    Figures figures;
    figures.firstScreen = session.firstScreen();
    // The 20 pages down come first, so the 20 pages up have text to go back over.
    figures.pageDown = session.keys(pageDownKey, 20);
    figures.pageUp = session.keys(pageUpKey, 20);
    // End and Home take turns so that each press crosses the document; a second End in a row would
    // have nothing to change.
    std::tie(figures.end, figures.home) = session.alternate(endKey, homeKey, 5);
    // This cost is dropped. It moves the view a page on from where the last Home left it, before
    // the line keys are measured.
    session.keys(pageDownKey, 1);
    figures.down = session.keys(downKey, 100);
    figures.up = session.keys(upKey, 100);
    // Read before the batches below, whose keys go straight to the terminal and never reach the
    // floor.
    figures.floorMismatches = session.floorMismatches();

    PtyTerminal& terminal = session.terminal();
    const std::vector<std::string> mixed = {pageDownKey, pageUpKey, downKey, upKey,
                                            rightKey,    leftKey,   endKey,  homeKey};
    // Taken as a base, so that start-up and the keys already sent stay out of the batch's figure.
    double cpu = cpuMs(terminal.pid());
    for (int i = 0; i < 500; ++i) {
        // The eight keys come round in turn: 500 is 62 full rounds and four keys more, from PgDn
        // to Up.
        terminal.send(mixed[static_cast<std::size_t>(i) % mixed.size()]);
        terminal.waitForQuiet(5ms);
    }
    // A longer quiet than between the keys lets work still under way finish before the CPU time is
    // read.
    terminal.waitForQuiet(quiet);
    figures.mixedCpuMs = cpuMs(terminal.pid()) - cpu;
    cpu = cpuMs(terminal.pid());
    for (int i = 0; i < 50; ++i) {
        // Search n looks for one of the lines "L0001" to "L0600".
        terminal.send(program.searchKey + "L" + std::to_string(10001 + (i * 37) % 600).substr(1) +
                      "\r");
        terminal.waitForQuiet(10ms);
    }
    terminal.waitForQuiet(quiet);
    figures.searchCpuMs = cpuMs(terminal.pid()) - cpu;
    // VmHWM is the peak since the process began, so it covers the start, the keys and the searches
    // together.
    figures.peakKb = static_cast<double>(statusValue(terminal.pid(), "VmHWM"));
    return figures;
}

// What one command costs up to its first screen. The time, CPU and faults are medians over
// startUpRuns; the calls come from a separate run under strace.
struct StartUp {
    double ms = 0;     // from the start of the process to the last byte of the first screen
    double cpuMs = 0;  // the process's CPU time by then
    double faults = 0;
    double peakKb = 0;
    double mappingCalls = 0;  // mmap, munmap, mremap and brk
};

// Works on its own copy, so the caller's order is kept. An even count gives the upper of the two
// middle values: 1, 2, 3, 10 gives 3. The vector must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The calls that map memory up to the first screen, counted by strace.
double mappingCalls(const std::vector<std::string>& command, const std::string& workFolder) {
    const std::string log = workFolder + "/strace.log";
    // -f follows child processes, -qq keeps strace's own messages out, and -o sends the log to a
    // file rather than into the terminal whose quiet is awaited.
    std::vector<std::string> traced = {
        "strace", "-f", "-qq", "-o", log, "-e", "trace=mmap,munmap,mremap,brk"};
    traced.insert(traced.end(), command.begin(), command.end());
    {
        PtyTerminal terminal(traced, 25, 80);
        terminal.waitForQuiet(300ms);
        terminal.signal(SIGTERM);  // strace leaves the program and writes out its log
        terminal.waitForExit(2s);
    }
    std::ifstream in(log);
    double calls = 0;
    for (std::string line; std::getline(in, line);) {
        // A call is logged with its opening bracket. Lines on signals and exits have none, nor
        // does the second half of a call that strace split in two, so such a call counts once.
        calls += line.find('(') != std::string::npos ? 1 : 0;
    }
    return calls;
}

// Starts the command afresh for each run and reads its costs while its terminal still exists. The
// strace run comes last and apart, since tracing slows a program and would spoil the times.
StartUp measureStartUp(const std::vector<std::string>& command, const std::string& workFolder) {
    std::vector<double> ms;
    std::vector<double> cpu;
    std::vector<double> faults;
    StartUp startUp;
    for (int run = 0; run < startUpRuns; ++run) {
        const auto started = std::chrono::steady_clock::now();
        PtyTerminal terminal(command, 25, 80);
        auto lastByte = started;
        std::size_t seen = 0;
        // Each look at the output notes the time if it has grown. The wait ends after 150 ms
        // without growth, but not before a first byte, so a slow start is not taken for a finished
        // one.
        terminal.waitFor([&] {
            if (terminal.output().size() != seen) {
                seen = terminal.output().size();
                lastByte = std::chrono::steady_clock::now();
            }
            return seen > 0 && std::chrono::steady_clock::now() - lastByte > 150ms;
        });
        // The 150 ms of silence are left out: a last byte at 12 ms gives 12, though the wait went
        // on past 162.
        ms.push_back(std::chrono::duration<double, std::milli>(lastByte - started).count());
        cpu.push_back(cpuMs(terminal.pid()));
        faults.push_back(pageFaults(terminal.pid()));
        // Each run replaces the value before it, so this is the last run's peak and not a median.
        startUp.peakKb = static_cast<double>(statusValue(terminal.pid(), "VmHWM"));
    }
    startUp.ms = median(ms);
    startUp.cpuMs = median(cpu);
    startUp.faults = median(faults);
    startUp.mappingCalls = mappingCalls(command, workFolder);
    return startUp;
}

// Prints the head of a Markdown table. The dashes are two longer than each column, 42 for 40, to
// cover the blanks beside the bars; the widths must match those in line().
void header(const std::string& title) {
    std::printf("\n%s\n\n", title.c_str());
    std::printf("| %-40s | %9s | %9s | %9s | %6s | %7s |\n", "figure", "selfdoc", "less", "floor",
                "/ less", "/ floor");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(42, '-').c_str(), std::string(11, '-').c_str(),
                std::string(11, '-').c_str(), std::string(11, '-').c_str(),
                std::string(8, '-').c_str(), std::string(9, '-').c_str());
}

// A figure beside less and beside the floor; a negative floor is one there is none of.
void line(const std::string& figure, double ours, double less, double floor) {
    const auto ratio = [&](double other) {
        char text[16];
        // Formatted before the test, which is harmless for doubles: dividing by zero gives no
        // trap, and the text is then dropped for a blank. Ours 50 beside 200 gives "0.25".
        std::snprintf(text, sizeof text, "%.2f", ours / other);
        return other > 0 ? std::string(text) : std::string("");
    };
    char floorText[16] = "";
    if (floor >= 0) {
        std::snprintf(floorText, sizeof floorText, "%.1f", floor);
    }
    std::printf("| %-40s | %9.1f | %9.1f | %9s | %6s | %7s |\n", figure.c_str(), ours, less,
                floorText, ratio(less).c_str(), floor >= 0 ? ratio(floor).c_str() : "");
}

// Hands back the path of the packed document so that a caller can use it as a command at once. A
// failed pack throws with the program's error text, which ends the whole run in main.
std::string pack(const std::string& selfdoc, const std::string& text, const std::string& packed) {
    const auto run = selfdoc::testing::runProgram({selfdoc, "pack", text, "-o", packed});
    if (run.exitCode != 0) {
        throw std::runtime_error("selfdoc pack failed: " + run.err);
    }
    return packed;
}

void writeFile(const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before another program opens it.
    std::ofstream(name, std::ios::binary) << bytes;
}

// name is the packed file's name in the work folder, so it must differ between documents; run()
// later opens "varied" by it.
struct Document {
    std::string title;
    std::string text;
    std::string name;
};

// Measures both programs on the same text and prints one table. The floor column is taken from the
// packed document's screens alone, because less draws other screens with a floor of their own.
void compare(const std::string& selfdoc, const std::string& floorProgram,
             const std::string& workFolder, const Document& document) {
    const std::string packed = pack(selfdoc, document.text, workFolder + "/" + document.name);
    // The packed document is itself the program, so its path is the whole command.
    const Program ours{{packed}, "f"};
    const Program less{{"/usr/bin/less", document.text}, "/"};
    const Figures a = measure(ours);
    const Figures b = measure(less);
    // The floor program writes the floor's bytes of the packed document's first screen.
    Session first(ours);
    const std::string floorScreen = workFolder + "/" + document.name + ".floor";
    // A fresh ScreenFloor knows nothing of the terminal, so its bytes clear the screen first and
    // hold on any terminal the floor program is started in.
    writeFile(floorScreen, ScreenFloor().change(first.shown()));
    const StartUp sa = measureStartUp(ours.command, workFolder);
    const StartUp sb = measureStartUp(less.command, workFolder);
    const StartUp sf = measureStartUp({floorProgram, floorScreen}, workFolder);

    header(document.title);
    line("bytes, first screen", a.firstScreen.bytes, b.firstScreen.bytes, a.firstScreen.floor);
    line("bytes per PgDn (20)", a.pageDown.bytes, b.pageDown.bytes, a.pageDown.floor);
    line("bytes per PgUp (20)", a.pageUp.bytes, b.pageUp.bytes, a.pageUp.floor);
    line("bytes per End (5)", a.end.bytes, b.end.bytes, a.end.floor);
    line("bytes per Home (5)", a.home.bytes, b.home.bytes, a.home.floor);
    line("bytes per Down (100)", a.down.bytes, b.down.bytes, a.down.floor);
    line("bytes per Up (100)", a.up.bytes, b.up.bytes, a.up.floor);
    // The floor is a count of bytes and has no CPU time for keys, hence -1 and blank cells.
    line("CPU, 500 mixed keys (ms)", a.mixedCpuMs, b.mixedCpuMs, -1);
    line("CPU, 50 searches (ms)", a.searchCpuMs, b.searchCpuMs, -1);
    line("time to the first screen (ms, median)", sa.ms, sb.ms, sf.ms);
    line("CPU to the first screen (ms, median)", sa.cpuMs, sb.cpuMs, sf.cpuMs);
    line("page faults to the first screen", sa.faults, sb.faults, sf.faults);
    line("mmap, munmap, mremap, brk calls", sa.mappingCalls, sb.mappingCalls, sf.mappingCalls);
    line("peak resident memory at start (KiB)", sa.peakKb, sb.peakKb, sf.peakKb);
    line("peak resident memory after the keys (KiB)", a.peakKb, b.peakKb, -1);
    if (a.floorMismatches != 0) {
        std::printf("(the floor's terminal differed from selfdoc's after %d changes)\n",
                    a.floorMismatches);
    }
}

// CPU share of one core over a stretch of seconds.
double cpuShare(PtyTerminal& terminal, std::chrono::seconds stretch) {
    const double before = cpuMs(terminal.pid());
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < stretch) {
        terminal.waitForQuiet(200ms, 300ms);
    }
    // The time that really passed, since the last wait may run past the stretch: 51 ms of CPU over
    // 10.2 s is 0.5 %, whatever the 10 s asked for.
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (cpuMs(terminal.pid()) - before) / wall;
}

// Waits for quiet first, so that bytes still coming from earlier work are not taken for the
// answer. The clock then stops at the first growth of the output, not at the end of the redraw.
double responseMs(PtyTerminal& terminal, const std::string& keys) {
    terminal.waitForQuiet(100ms);
    const std::size_t before = terminal.output().size();
    const auto sent = std::chrono::steady_clock::now();
    terminal.send(keys);
    terminal.waitFor([&] { return terminal.output().size() != before; });
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
        .count();
}

// Both kinds of context switch since the process began; callers subtract two readings to get those
// of a span.
double wakeUps(pid_t pid) {
    return static_cast<double>(statusValue(pid, "voluntary_ctxt_switches") +
                               statusValue(pid, "nonvoluntary_ctxt_switches"));
}

// Takes one process through three states in turn: waiting for a key, auto-scroll running after
// Ctrl+S, and paused after a space. Each reading relies on the state the keys before it set up, so
// the order must stay.
void idleCosts(const std::string& packed) {
    PtyTerminal idle({packed}, 25, 80);
    idle.waitForQuiet(300ms);
    const double waiting = cpuShare(idle, 10s);
    const double keyWhileWaiting = responseMs(idle, downKey);
    idle.send("\x13");  // Ctrl+S
    const double running = cpuShare(idle, 10s);
    idle.send(" ");
    idle.readFor(1000ms);  // the block under way ends before the pause begins
    const double cpu = cpuMs(idle.pid());
    const double switches = wakeUps(idle.pid());
    std::this_thread::sleep_for(5s);
    const double pausedCpu = cpuMs(idle.pid()) - cpu;
    const double pausedWakeUps = wakeUps(idle.pid()) - switches;
    // A second stretch of the same pause, 10 s like the other shares, so that the three
    // percentages can be compared.
    const double paused = cpuShare(idle, 10s);
    const double keyWhilePaused = responseMs(idle, pageDownKey);
    std::printf("\nIdle costs of the packed document (share of one core over 10 s):\n");
    std::printf("  waiting for a key:      %.3f %%\n", waiting);
    std::printf("  auto-scroll running:    %.3f %%\n", running);
    std::printf("  auto-scroll paused:     %.3f %% (in 5 s: %.1f ms of CPU, %.0f wake-ups)\n",
                paused, pausedCpu, pausedWakeUps);
    std::printf("Time from a key to the first byte of its answer:\n");
    std::printf("  while waiting for a key: %.1f ms\n", keyWhileWaiting);
    std::printf("  while the auto-scroll is paused: %.1f ms (one tick is 54.9 ms)\n",
                keyWhilePaused);
}

}  // namespace

namespace {

int run(int argc, char** argv) {
    if (argc != 8) {
        std::cerr << "usage: terminal_bench SELFDOC FLOOR_PROGRAM WORK_FOLDER VARIED_TEXT "
                     "SHORT_LINES TOUR REPEATED_TEXT\n";
        return 2;
    }
    const std::string selfdoc = argv[1];
    const std::string floorProgram = argv[2];
    const std::string work = argv[3];
    compare(
        selfdoc, floorProgram, work,
        {"A varied text: 600 lines of words drawn at random, up to 78 columns", argv[4], "varied"});
    compare(selfdoc, floorProgram, work,
            {"Short lines: 600 lines of one to three characters", argv[5], "short"});
    compare(selfdoc, floorProgram, work,
            {"The tour (less shows its tilde codes as text: another screen)", argv[6], "tour"});

    // The text whose every line repeats the same words: there, less rewrites whole pages
    // where selfdoc sends only the changed line numbers.
    const Program repeated{{pack(selfdoc, argv[7], work + "/repeated")}, "f"};
    // Only PgDn is measured here, with a new session for each program, so both begin at the top of
    // the text.
    Session ours(repeated);
    Session theirs(Program{{"/usr/bin/less", argv[7]}, "/"});
    const Cost a = ours.keys(pageDownKey, 20);
    const Cost b = theirs.keys(pageDownKey, 20);
    header("Repeated text: 600 lines of the same words, numbered");
    line("bytes per PgDn (20), repeated text only", a.bytes, b.bytes, a.floor);

    // Uses the packed file that the first compare() left in the work folder, so it must come after
    // it.
    idleCosts(work + "/varied");
    writeFile(work + "/empty.txt", "");
    const auto empty = pack(selfdoc, work + "/empty.txt", work + "/empty");
    // Opened at its end, so that tellg() gives the size without reading the file.
    std::ifstream packed(empty, std::ios::binary | std::ios::ate);
    std::ifstream lessProgram("/usr/bin/less", std::ios::binary | std::ios::ate);
    std::printf(
        "\nAn empty packed document: %lld bytes (less's program: %lld bytes, with "
        "libtinfo and glibc beside it)\n",
        static_cast<long long>(packed.tellg()), static_cast<long long>(lessProgram.tellg()));
    return 0;
}

}  // namespace

// Status 2 stands for wrong arguments and 1 for a failure while measuring, such as a pack that did
// not succeed.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        std::cerr << "terminal_bench: " << failure.what() << "\n";
        return 1;
    }
}
