// Other programs on the host: spawning them with clean signal settings, the shell that runs
// a document's command, and the print spooler that takes the printer names.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::platform::host {

// Spawns a program with the default signal dispositions and an empty signal mask; the
// descriptors given (when not -1) replace the child's standard input, and its standard
// output and error. The child's id, or -1 when it could not be started.
pid_t spawnProgram(const char* program, std::vector<std::string> arguments, int childInput,
                   int childOutput, bool searchPath);

// Waits for the child; false when it could not be waited for or did not end with status 0.
bool waitForExit(pid_t pid);

// Runs the text through /bin/sh -c and waits for it, while this process ignores interrupt
// and quit (the terminal sends them to the command). False when the shell could not start.
bool runShellCommand(std::string_view commandText);

// For a printer name (platform/printer_names.h): the spooler's destination, empty for its
// default; none for any other name.
std::optional<std::string> printerDestination(std::string_view path);

// A pipe to the print spooler (lp), started without a shell, its output discarded.
struct PrintJob {
    int fd = -1;
    pid_t spooler = -1;
};
std::optional<PrintJob> startPrintJob(const std::string& destination);
// Closes the pipe and waits for the spooler; true when it took everything.
bool finishPrintJob(PrintJob& job);

}  // namespace selfdoc::platform::host
