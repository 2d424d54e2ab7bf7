// Writes a text of varied lines for the benchmarks, the same on every machine: each line
// starts with its number (L0001, for the searches), then words drawn by a fixed-seed
// generator until the next would pass the width.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view words[] = {
    "the",     "viewer", "shows",    "a",      "packed",  "document", "on",     "an",
    "eighty",  "column", "screen",   "with",   "its",     "header",   "status", "row",
    "keys",    "move",   "page",     "down",   "up",      "search",   "finds",  "text",
    "colour",  "codes",  "label",    "jump",   "command", "runs",     "print",  "write",
    "file",    "name",   "terminal", "cursor", "line",    "lines",    "of",     "and",
    "to",      "in",     "is",       "every",  "reader",  "author",   "tour",   "wait",
    "seconds", "scroll", "block",    "tick",   "clock",   "machine",  "memory", "bytes",
    "quick",   "brown",  "fox",      "jumps",  "over",    "lazy",     "dog",    "again"};

// xorshift64: its sequence is fixed by the seed on every compiler and library.
std::uint64_t next(std::uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: varied_text LINES WIDTH\n", stderr);
        return 2;
    }
    const int lines = std::atoi(argv[1]);
    const std::size_t width = static_cast<std::size_t>(std::atoi(argv[2]));
    std::uint64_t state = 0x5E1FD0C5EEDULL;
    for (int number = 1; number <= lines; ++number) {
        char label[16];
        std::snprintf(label, sizeof label, "L%04d", number);
        std::string line = label;
        for (;;) {
            const std::string_view word = words[next(state) % std::size(words)];
            if (line.size() + 1 + word.size() > width) {
                break;
            }
            line += ' ';
            line += word;
        }
        std::puts(line.c_str());
    }
    return 0;
}
