// Finding the terminal to read keys from.
#include "platform/terminal/keyboard_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace selfdoc::platform::terminal {

// Finds a descriptor that is a terminal and ties its lifetime to an object: open() tries standard
// input first, then /dev/tty, and the ownership flag it sets decides whether the destructor closes
// the descriptor.
bool standardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

Result<KeyboardDevice> KeyboardDevice::open() {
    if (isatty(STDIN_FILENO) != 0) {
        return KeyboardDevice(STDIN_FILENO, false);
    }
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 || isatty(fd) == 0) {
        // The text is copied out before the close below, which may change errno.
        const std::string reason = std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return fail(
            "there is no terminal to read keys from: standard input is not one, and "
            "/dev/tty cannot be opened (" +
            reason + ")");
    }
    return KeyboardDevice(fd, true);
}

KeyboardDevice::KeyboardDevice(KeyboardDevice&& other) noexcept
    : fd_(other.fd_), owned_(other.owned_) {
    // The source keeps its descriptor number but gives up closing it, so the descriptor is closed
    // once.
    other.owned_ = false;
}

KeyboardDevice::~KeyboardDevice() {
    if (owned_) {
        ::close(fd_);
    }
}

}  // namespace selfdoc::platform::terminal
