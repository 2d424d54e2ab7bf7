// The terminfo database, reached through ncursesw. Its header defines a macro for every
// capability name, so it is included in terminfo.cpp alone.
#pragma once

#include <string>

namespace selfdoc::platform::terminal::terminfo {

// Loads the description of $TERM for the output; false when there is none.
bool load(int outputFd);
// A string capability, empty when the terminal has none.
std::string text(const char* name);
int number(const char* name);  // -1 when absent
bool flag(const char* name);
// A parameterised capability with its parameters filled in.
std::string format(const std::string& capability, int first, int second = 0);

}  // namespace selfdoc::platform::terminal::terminfo
