// selfdoc check's time against the size of the text: documents of varied words from a fixed
// seed, each with a menu of F1 to F5 on its first line and their labels spread through it,
// checked whole (the markup read and the document run screen by screen with every reader
// key). A check whose time grows with the text alone gives the same time per kilobyte at
// every size.
//
// Usage: selfdoc_check_bench
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "check/check_document.h"
#include "image/document_image.h"

namespace {

using namespace selfdoc;
using Clock = std::chrono::steady_clock;

constexpr int runs = 7;
constexpr std::size_t lineWidth = 78;
constexpr int labelCount = 5;

// Words of two to nine letters, lines filled to at most 78 columns, and the labels of F1
// to F5 at even steps through the lines.
std::string variedDocument(std::size_t bytes) {
    std::mt19937 random(26);
    std::uniform_int_distribution<int> length(2, 9);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::vector<std::string> lines{"Menu: F1 one, F2 two, F3 three, F4 four, F5 five"};
    std::size_t size = lines.front().size() + 1;
    while (size < bytes) {
        std::string line;
        while (true) {
            std::string word(static_cast<std::size_t>(length(random)), ' ');
            std::generate(word.begin(), word.end(),
                          [&] { return static_cast<char>(letter(random)); });
            if (line.size() + word.size() + 1 > lineWidth) {
                break;
            }
            line += (line.empty() ? "" : " ") + word;
        }
        size += line.size() + 1;
        lines.push_back(std::move(line));
    }
    for (int label = 1; label <= labelCount; ++label) {
        const std::size_t at = lines.size() * static_cast<std::size_t>(label) / (labelCount + 1);
        lines[at].insert(0, "~#" + std::to_string(label));
        lines[at].resize(std::min(lines[at].size(), lineWidth));
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

struct Timing {
    double medianMs = 0;
    std::size_t textBytes = 0;
    std::size_t findings = 0;
    std::size_t screens = 0;
};

Timing timeCheck(const std::string& text) {
    const std::vector<std::uint8_t> file(text.begin(), text.end());
    const std::string titleText = "bench";
    const std::vector<std::uint8_t> title(titleText.begin(), titleText.end());
    std::vector<double> times;
    Timing timing;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        const check::CheckedDocument checked = check::checkText(file, title, {});
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!checked.image) {
            std::fprintf(stderr, "the document of %zu bytes cannot be packed\n", text.size());
            std::exit(2);
        }
        timing.textBytes = checked.image->text.size();
        timing.findings = checked.findings.size();
    }
    std::sort(times.begin(), times.end());
    timing.medianMs = times[runs / 2];
    check::CheckOptions unrun;
    unrun.run = false;
    const auto image = check::checkText(file, title, unrun).image;
    timing.screens = check::exploreRun(*image).screens.size();
    return timing;
}

}  // namespace

int main() {
    std::printf("%-24s %10s %8s %9s %12s %14s %8s\n", "document", "text bytes", "screens",
                "check ms", "ms per 10 KB", "us per screen", "findings");
    // The last is about the largest text a document holds with its table of line starts.
    for (const std::size_t bytes : {10'000U, 20'000U, 40'000U, 56'000U}) {
        const Timing timing = timeCheck(variedDocument(bytes));
        std::printf("%-24s %10zu %8zu %9.1f %12.2f %14.1f %8zu\n",
                    ("varied words, " + std::to_string(bytes / 1000) + " KB").c_str(),
                    timing.textBytes, timing.screens, timing.medianMs,
                    timing.medianMs * 10'000.0 / static_cast<double>(timing.textBytes),
                    timing.medianMs * 1000.0 / static_cast<double>(timing.screens),
                    timing.findings);
    }
    return 0;
}
