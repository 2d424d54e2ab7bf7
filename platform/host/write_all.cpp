// Writing a whole buffer to a descriptor.
#include "platform/host/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace selfdoc::platform::host {

std::size_t writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;  // took nothing, and said no more: as a full device
            }
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    return done;
}

}  // namespace selfdoc::platform::host
