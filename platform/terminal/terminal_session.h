// The terminal while the viewer has it: its modes from before and raw mode, the signals that
// must give it back (the ending ones, a stop, a continue after one), and the pipe through
// which the handlers wake the main loop (the window changed; the program was continued and
// must take the terminal again). The screen is always standard output.
//
// A signal handler can reach nothing but one record at file scope: there is one session in a
// process, made before any handler is installed.
#pragma once

#include <optional>
#include <string_view>

#include "platform/text_mode.h"

namespace selfdoc::platform::terminal {

class TerminalSession {
  public:
    // Usable when the keys and the screen are terminals, the keys' modes can be read and the
    // wake pipe made. Takes nothing yet.
    explicit TerminalSession(int keyboardFd);
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool usable() const { return usable_; }
    int keyboardFd() const { return keyboardFd_; }
    // Readable when a handler has woken the main loop.
    int wakeFd() const;
    // Reads what the handlers sent; true when the program was continued after a stop.
    bool takeWakes();

    // What a signal handler sends before it gives the modes back: the bytes that reset the
    // terminal's attributes, keypad, cursor and scrolling region.
    void setResetBytes(std::string_view bytes);
    void installHandlers();

    void enterRawMode();
    // Sends the bytes, then gives the modes from before back.
    void leaveRawMode(std::string_view resetBytes);
    // Raw mode is wanted: set, or to be set again once a stop is over.
    bool raw() const { return raw_; }

    static void write(std::string_view bytes);
    // A stop from outside waits until these bytes are out, so that the terminal is given back
    // between two escape sequences rather than inside one.
    static void writeUnbroken(std::string_view bytes);
    // The window's rows (row) and columns (column); none when it cannot be read.
    static std::optional<CursorPosition> windowSize();

  private:
    int keyboardFd_;
    bool usable_ = false;
    bool raw_ = false;
};

}  // namespace selfdoc::platform::terminal
