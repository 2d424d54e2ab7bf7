// Stored bytes: a file under tests/fixtures/ that what the code makes now must equal byte for
// byte. SELFDOC_UPDATE_GOLDEN=1 rewrites it from what was made; review the change like code.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace selfdoc::testing {

// The kept file's bytes, empty when there is none.
std::vector<std::uint8_t> fixtureBytes(const std::string& name);

// A test failure naming the first byte that differs from the kept file.
void expectFixture(const std::string& name, std::span<const std::uint8_t> made);

}  // namespace selfdoc::testing
