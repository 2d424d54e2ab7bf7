// The one write-all loop: every byte to a descriptor, going on after short and interrupted
// writes. It calls only write(), so a signal handler may use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace selfdoc::platform::host {

// The count written: fewer than asked only when an error stopped it, which errno then holds
// (ENOSPC for a write that took nothing and gave no error).
std::size_t writeAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace selfdoc::platform::host
