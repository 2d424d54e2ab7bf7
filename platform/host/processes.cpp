// Spawning programs through posix_spawn: the shell of a document's command and the spooler.
#include "platform/host/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/printer_names.h"

extern char** environ;

namespace selfdoc::platform::host {

pid_t spawnProgram(const char* program, std::vector<std::string> arguments, int childInput,
                   int childOutput, bool searchPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (childInput >= 0) {
        posix_spawn_file_actions_adddup2(&actions, childInput, STDIN_FILENO);
    }
    if (childOutput >= 0) {
        posix_spawn_file_actions_adddup2(&actions, childOutput, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, childOutput, STDERR_FILENO);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH}) {
        sigaddset(&defaults, signal);
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed =
        searchPath ? posix_spawnp(&pid, program, &actions, &attributes, argv.data(), environ)
                   : posix_spawn(&pid, program, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return failed == 0 ? pid : -1;
}

bool waitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool runShellCommand(std::string_view commandText) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldInt {};
    struct sigaction oldQuit {};
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    const pid_t pid =
        spawnProgram("/bin/sh", {"sh", "-c", std::string(commandText)}, -1, -1, false);
    if (pid > 0) {
        waitForExit(pid);
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return pid > 0;
}

std::optional<std::string> printerDestination(std::string_view path) {
    if (!isPrinterName(path)) {
        return std::nullopt;
    }
    // LPT1 is the spooler's default destination.
    return path[3] == '1' ? std::string() : std::string("LPT2");
}

std::optional<PrintJob> startPrintJob(const std::string& destination) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<std::string> arguments{"lp", "-s"};
    if (!destination.empty()) {
        arguments.insert(arguments.end(), {"-d", destination});
    }
    const pid_t pid = spawnProgram("lp", arguments, pipeFds[0], devNull, true);
    ::close(pipeFds[0]);
    if (devNull >= 0) {
        ::close(devNull);
    }
    if (pid < 0) {
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    return PrintJob{pipeFds[1], pid};
}

bool finishPrintJob(PrintJob& job) {
    bool completed = true;
    if (job.fd >= 0) {
        completed = ::close(job.fd) == 0;
        job.fd = -1;
    }
    if (job.spooler > 0) {
        completed = waitForExit(job.spooler) && completed;
        job.spooler = -1;
    }
    return completed;
}

}  // namespace selfdoc::platform::host
