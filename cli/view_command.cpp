// Showing a document on the terminal, or as plain text into a pipe; shared by selfdoc view,
// a packed document started as selfdoc, and the runtime of a packed document.
#include "cli/view_command.h"

#include <unistd.h>

#include "markup/plain_text.h"
#include "platform/host/replace_file.h"
#include "platform/terminal/keyboard_device.h"
#include "viewer/viewer.h"

namespace selfdoc::cli {
namespace {

constexpr int fileError = 1;

// Straight to the descriptor: the runtime of a packed document shares this code and carries
// no iostreams.
bool writeText(int fd, const std::string& text) {
    return platform::host::writeAll(fd, {reinterpret_cast<const std::uint8_t*>(text.data()),
                                         text.size()}) == text.size();
}

void tellUser(const std::string& message) {
    writeText(STDERR_FILENO, "selfdoc: " + message + "\n");
}

// A pager's answer to a pipe: the whole text, nothing run.
int printPlainText(const image::DocumentImage& document) {
    if (!writeText(STDOUT_FILENO, markup::plainText(document))) {
        tellUser("cannot write the text to standard output");
        return fileError;
    }
    return 0;
}

int runOnTerminal(const image::DocumentImage& document, platform::terminal::TerminalOptions options,
                  std::string& note) {
    platform::terminal::TerminalMachine machine(std::move(options));
    note = machine.descriptionNote();
    if (!machine.awaitUsableSize()) {
        return 0;  // the reader left before the window was large enough
    }
    viewer::Viewer viewer(machine, document);
    try {
        viewer::runViewer(viewer);
    } catch (const platform::KeyboardClosed&) {
        return 0;  // the terminal has gone: nothing is left to show it on
    }
    return machine.exitCode().value_or(0);
}

}  // namespace

int showDocument(const image::DocumentImage& document,
                 platform::terminal::TerminalOptions options) {
    if (!platform::terminal::standardOutputIsTerminal()) {
        return printPlainText(document);
    }
    std::string error;
    const auto keyboard = platform::terminal::KeyboardDevice::open(error);
    if (!keyboard) {
        tellUser(error);
        return fileError;
    }
    options.keyboardFd = keyboard->fd();
    std::string note;
    const int code = runOnTerminal(document, std::move(options), note);
    if (!note.empty()) {
        tellUser(note);  // after the terminal is given back
    }
    return code;
}

}  // namespace selfdoc::cli
