// What end-to-end tests check of a program that ran in a terminal: its modes and its exit.
#pragma once

#include <sys/wait.h>
#include <termios.h>

#include <optional>

namespace selfdoc::testing {

// Line editing and echo are on: the terminal is as a shell wants it.
inline bool canonical(const termios& modes) {
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

inline bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// The exit code of a wait status; -1 when there is none or the program did not exit.
inline int exitCodeOf(std::optional<int> status) {
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

}  // namespace selfdoc::testing
