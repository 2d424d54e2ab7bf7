// The one write-all loop: every byte to a descriptor, going on after short and interrupted
// writes. It calls only write(), so a signal handler may use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace selfdoc::platform::host {

// The count written: fewer than asked only when an error stopped it, which errno then holds
// (ENOSPC for a write that took nothing and gave no error).
std::size_t writeAll(int fd, std::span<const std::uint8_t> bytes);

// What the user is told when writing to standard output failed with the error (an errno):
// "cannot write to standard output: " and the system's reason.
std::string standardOutputFailure(int error);

}  // namespace selfdoc::platform::host
