// The kept files of the stored formats, read and compared.
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace selfdoc::testing {
namespace {

std::string fixturePath(const std::string& name) {
    return std::string(SELFDOC_SOURCE_DIR) + "/tests/fixtures/" + name;
}

}  // namespace

std::vector<std::uint8_t> fixtureBytes(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    // The stream buffer iterators take the bytes as they are, whitespace included. A file that did
    // not open is at its end from the start, which gives the empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expectFixture(const std::string& name, std::span<const std::uint8_t> made) {
    if (std::getenv("SELFDOC_UPDATE_GOLDEN") != nullptr) {
        // The stream is a temporary, closed at the end of this statement, so the read below
        // already finds the new bytes.
        std::ofstream(fixturePath(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(made.data()),
                   static_cast<std::streamsize>(made.size()));
    }
    const auto kept = fixtureBytes(name);
    // Stops here on unequal sizes, so the loop can index both by the same i.
    ASSERT_EQ(made.size(), kept.size()) << name;
    for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_EQ(made[i], kept[i]) << name << " differs first at byte " << i;
    }
}

}  // namespace selfdoc::testing
