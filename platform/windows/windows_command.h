// A document's command on Windows: the text run by the system's own cmd.exe with /c, on the
// console the program has. Built only for Windows.
#pragma once

#include <string_view>

namespace selfdoc::platform::windows {

// Runs the UTF-8 command text through cmd.exe /c, with the handles given as its standard
// input, output and error, and waits for it to end; false when it could not be started.
bool runThroughCommandInterpreter(std::string_view commandText, void* input, void* output);

}  // namespace selfdoc::platform::windows
