// cmd.exe is taken from the system folder by its full name: a program of that name beside
// the document, or in the folder it is started from, is never run in its place.
#include "platform/windows/windows_command.h"

#include <windows.h>

#include <string>

#include "platform/windows/wide_text.h"

namespace selfdoc::platform::windows {
namespace {

std::wstring commandInterpreter() {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    return std::wstring(folder, length) + L"\\cmd.exe";
}

}  // namespace

bool runThroughCommandInterpreter(std::string_view commandText, void* input, void* output) {
    const std::wstring interpreter = commandInterpreter();
    if (interpreter.empty()) {
        return false;
    }
    // cmd.exe takes everything after /c as the command line, quotes included.
    std::wstring line = L"cmd.exe /c " + toWide(commandText);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return false;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace selfdoc::platform::windows
