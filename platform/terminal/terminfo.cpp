#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace selfdoc::platform::terminal::terminfo {

bool load(int outputFd) {
    int error = 0;
    return setupterm(nullptr, outputFd, &error) == OK;
}

std::string text(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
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

}  // namespace selfdoc::platform::terminal::terminfo
