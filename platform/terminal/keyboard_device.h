// Where a viewer on a terminal reads its keys: standard input when it is a terminal, else the
// controlling terminal, as a pager does when its input is a pipe.
#pragma once

#include "platform/result.h"

namespace selfdoc::platform::terminal {

// Whether standard output is a terminal: only then is there a screen to take over.
bool standardOutputIsTerminal();

class KeyboardDevice {
  public:
    // The device, or the reason when there is no terminal to read keys from.
    static Result<KeyboardDevice> open();

    KeyboardDevice(KeyboardDevice&& other) noexcept;
    KeyboardDevice& operator=(KeyboardDevice&&) = delete;
    KeyboardDevice(const KeyboardDevice&) = delete;
    KeyboardDevice& operator=(const KeyboardDevice&) = delete;
    ~KeyboardDevice();

    int fd() const { return fd_; }

  private:
    KeyboardDevice(int fd, bool owned) : fd_(fd), owned_(owned) {}

    int fd_;
    bool owned_;  // opened here, so closed here; standard input is not
};

}  // namespace selfdoc::platform::terminal
