// The runtime a packed document starts with, embedded in selfdoc when it was built.
#pragma once

#include <cstdint>
#include <span>

namespace selfdoc::cli {

// The runtime's bytes, as the build made them.
std::span<const std::uint8_t> embeddedRuntime();

// The Windows runtime (PE32+), as the nested mingw-w64 build made it; empty in a selfdoc
// built without it.
std::span<const std::uint8_t> embeddedWindowsRuntime();

}  // namespace selfdoc::cli
