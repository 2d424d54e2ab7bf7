// The terminfo database, reached through ncursesw. Its header defines a macro for every
// capability name, so it is included in terminfo.cpp alone.
#pragma once

#include <string>

namespace selfdoc::platform::terminal::terminfo {

// Loads the description of the terminal type for the output; false when the database has
// none by that name.
bool load(const std::string& terminalType, int outputFd);
// A string capability of the loaded description, empty when the terminal has none.
std::string text(const char* name);
int number(const char* name);  // -1 when absent
bool flag(const char* name);
// A parameterised capability with its parameters filled in. Works without a description.
std::string format(const std::string& capability, int first, int second = 0);
// The bytes to send for a capability of the loaded description: its padding ("$<2>")
// honoured or dropped by the terminfo output routine, never sent as text.
std::string padded(const std::string& capability);

}  // namespace selfdoc::platform::terminal::terminfo
