// Writing a whole file so that it is either complete or not there: written to a temporary
// file beside it, then renamed into place.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace selfdoc::cli {

// Empty on success, else what went wrong, naming the file. An existing target that is not a
// regular file is refused and left alone.
std::string writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                unsigned mode);

}  // namespace selfdoc::cli
