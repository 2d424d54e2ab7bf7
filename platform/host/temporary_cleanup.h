// Temporary files that a signal ending the program removes first: a command killed while it
// writes (Ctrl-C, a kill, a hang-up, a file-size limit) leaves no temporary file behind.
// SIGKILL cannot be caught; nothing but the system's own cleanup helps there.
#pragma once

#include <string_view>

namespace selfdoc::platform::host {

// One temporary file's place in the table the signal handler reads. While it is held, every
// signal whose action would end the program (one not ignored) first removes the file, then
// takes its course as before: the default action, or the handler that was there. The handler
// is installed with the first place taken and the one before it put back with the last let go.
class TemporaryGuard {
  public:
    TemporaryGuard() = default;
    // Covers the file `name` in the folder open as folderFd, which stays open while the guard
    // is held. Uncovered (the file works as any other) when the table is full or the name
    // longer than its room.
    TemporaryGuard(int folderFd, std::string_view name);
    TemporaryGuard(TemporaryGuard&& other) noexcept;
    TemporaryGuard& operator=(TemporaryGuard&& other) noexcept;
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;
    ~TemporaryGuard() { release(); }

    // The file is no longer the guard's to remove: renamed into place, or removed already.
    void release();

  private:
    int place_ = -1;
};

}  // namespace selfdoc::platform::host
