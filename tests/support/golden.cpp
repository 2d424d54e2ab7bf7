// Reading, comparing and rewriting golden screen files.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "support/files.h"
#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

std::string goldenPath(const std::string& name) {
    return std::string(SELFDOC_SOURCE_DIR) + "/tests/golden/" + name + ".screen";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines that differ, each as "-kept" and "+drawn", with the line number.
std::string differences(const std::string& kept, const std::string& drawn) {
    const auto before = linesOf(kept);
    const auto after = linesOf(drawn);
    std::string out;
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const std::string was = i < before.size() ? before[i] : "";
        const std::string is = i < after.size() ? after[i] : "";
        if (was != is) {
            out += "line " + std::to_string(i + 1) + ":\n-" + was + "\n+" + is + "\n";
        }
    }
    return out;
}

bool updating() {
    const char* update = std::getenv("SELFDOC_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

}  // namespace

std::string screenDump(const platform::CellScreen& screen) {
    const auto cursor = screen.cursor();
    std::string dump =
        "cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.column) + "\n";
    for (int row = 0; row < platform::screenRows; ++row) {
        char number[12];  // room for any int, which the compiler cannot rule out
        std::snprintf(number, sizeof number, "%02d", row);
        dump += std::string(number) + "|" + rowText(screen, row) + "|" +
                rowAttributes(screen, row) + "\n";
    }
    return dump;
}

void expectGoldenScreen(const platform::CellScreen& screen, const std::string& name) {
    const std::string drawn = screenDump(screen);
    const std::string kept = contentOf(goldenPath(name));
    if (updating() && drawn != kept) {
        std::ofstream(goldenPath(name), std::ios::binary) << drawn;
        std::cout << "golden screen " << name << " rewritten:\n" << differences(kept, drawn);
        return;
    }
    if (kept.empty()) {
        ADD_FAILURE() << "no golden screen " << goldenPath(name)
                      << "; SELFDOC_UPDATE_GOLDEN=1 makes it from this screen:\n"
                      << drawn;
        return;
    }
    if (drawn != kept) {
        ADD_FAILURE() << "the screen is not the golden screen " << name << ":\n"
                      << differences(kept, drawn);
    }
}

}  // namespace selfdoc::testing
