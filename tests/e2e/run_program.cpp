// Running a program to its end within a deadline, its output captured.
#include "e2e/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "e2e/test_time.h"

namespace selfdoc::testing {

void execCommand(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& argument : command) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + scaledDeadline(timeout);
    while (true) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            return status;
        }
        if ((ended < 0 && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        poll(nullptr, 0, 5);
    }
}

namespace {

// Both ends of a pipe, closed whichever way the run ends.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() {
        if (pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("no pipe for the program's output");
        }
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeEnd(int end) {
        if (fds[end] >= 0) {
            close(fds[end]);
            fds[end] = -1;
        }
    }
};

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

}  // namespace

ProgramRun runProgram(const std::vector<std::string>& command, const std::string& workingFolder,
                      std::chrono::milliseconds deadline) {
    Pipe out;
    Pipe err;
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        dup2(out.fds[1], STDOUT_FILENO);
        dup2(err.fds[1], STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        if (chdir(workingFolder.c_str()) != 0) {
            _exit(126);
        }
        execCommand(command);
    }
    out.closeEnd(1);
    err.closeEnd(1);
    const auto endBy = std::chrono::steady_clock::now() + scaledDeadline(deadline);
    ProgramRun run;
    pollfd fds[2] = {{out.fds[0], POLLIN, 0}, {err.fds[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && poll(fds, 2, remainingMs(endBy)) > 0) {
        for (pollfd& fd : fds) {
            if (fd.fd < 0 || (fd.revents & (POLLIN | POLLHUP)) == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t count = read(fd.fd, buffer, sizeof buffer);
            if (count <= 0) {
                fd.fd = -1;
                --open;
            } else {
                (&fd == &fds[0] ? run.out : run.err)
                    .append(buffer, static_cast<std::size_t>(count));
            }
        }
    }
    if (open > 0) {
        kill(pid, SIGKILL);  // past the deadline: the run fails, it does not hang
        run.err += "\n[the test killed the program: it " + describeWait(deadline) + "]\n";
    }
    const auto status = waitForChild(pid, std::chrono::seconds(5));
    run.exitCode = status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    return run;
}

}  // namespace selfdoc::testing
