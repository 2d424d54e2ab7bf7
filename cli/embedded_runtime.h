// The runtime a packed document starts with, embedded in selfdoc when it was built.
#pragma once

#include <cstdint>
#include <span>

namespace selfdoc::cli {

// The runtime's bytes, as the build made them.
std::span<const std::uint8_t> embeddedRuntime();

}  // namespace selfdoc::cli
