// Random documents from a grammar of the tilde codes, and random key scripts with ticks, for
// the differential run of the two viewers. The same seed gives the same case.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/emulated/emulated_machine.h"

namespace selfdoc::testing::dos {

// The machines of a case hold a file LOCKED that can be neither created nor opened, so that
// writing to it fails; the write prompt sometimes names it.
struct RandomCase {
    std::string text;  // "\n" line ends
    std::uint8_t videoMode = 3;
    bool commandsRefused = false;  // the machine cannot start commands
    // The script in chunks: the viewers are compared after each.
    std::vector<std::vector<platform::ScriptedKey>> chunks;
};

RandomCase randomCase(std::mt19937& random);

// The case as a reader can retype it: the text with control bytes escaped, and the keys.
std::string describe(const RandomCase& c);

}  // namespace selfdoc::testing::dos
