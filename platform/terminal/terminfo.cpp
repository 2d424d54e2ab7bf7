// The few calls into the terminfo library.
#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace selfdoc::platform::terminal::terminfo {
namespace {

// tputs hands each byte to a callback that takes no context, so the string being filled is
// reached through this pointer, set only for the length of one call on this thread.
thread_local std::string* paddedOut = nullptr;

int appendToPaddedOut(int byte) {
    paddedOut->push_back(static_cast<char>(byte));
    return byte;
}

}  // namespace

bool load(const std::string& terminalType, int outputFd) {
    int error = 0;
    return setupterm(terminalType.c_str(), outputFd, &error) == OK;
}

std::string text(const char* name) {
    const char* value = tigetstr(name);
    // terminfo marks a capability that is no string with the address -1.
    if (value == nullptr ||
        value == reinterpret_cast<const char*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        return {};
    }
    return value;
}

int number(const char* name) {
    return tigetnum(name);
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

std::string format(const std::string& capability, int first, int second) {
    const char* formatted = tiparm(capability.c_str(), first, second);
    return formatted == nullptr ? std::string() : std::string(formatted);
}

std::string padded(const std::string& capability) {
    std::string out;
    if (capability.empty()) {
        return out;
    }
    paddedOut = &out;
    tputs(capability.c_str(), 1, appendToPaddedOut);
    paddedOut = nullptr;
    return out;
}

}  // namespace selfdoc::platform::terminal::terminfo
