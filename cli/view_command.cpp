// Showing a document: the viewer on a terminal machine, or plain text into a pipe; the
// terminal is always given back before any message. Shared by selfdoc view and the runtime
// of a packed document, so it writes through descriptors, not iostreams.
#include "cli/view_command.h"

#include <unistd.h>

#include "markup/plain_text.h"
#include "platform/host/write_all.h"
#include "platform/terminal/keyboard_device.h"
#include "platform/terminal/terminal_machine.h"
#include "viewer/viewer.h"

namespace selfdoc::cli {
namespace {

constexpr int fileError = 1;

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

int runOnTerminal(const image::DocumentImage& document, int keyboardFd,
                  viewer::ViewerOptions options, std::string& note) {
    platform::terminal::TerminalMachine machine(platform::terminal::TerminalOptions{keyboardFd});
    note = machine.descriptionNote();
    if (!machine.awaitUsableSize()) {
        return 0;  // the reader left before the window was large enough
    }
    viewer::Viewer viewer(machine, document, std::move(options));
    try {
        viewer::runViewer(viewer);
    } catch (const platform::KeyboardClosed&) {
        return 0;  // the terminal has gone: nothing is left to show it on
    }
    return machine.exitCode().value_or(0);
}

}  // namespace

int showDocument(const image::DocumentImage& document, viewer::ViewerOptions options) {
    if (!platform::terminal::standardOutputIsTerminal()) {
        return printPlainText(document);
    }
    const auto keyboard = platform::terminal::KeyboardDevice::open();
    if (!keyboard) {
        tellUser(keyboard.error().message);
        return fileError;
    }
    std::string note;
    const int code = runOnTerminal(document, keyboard->fd(), std::move(options), note);
    if (!note.empty()) {
        tellUser(note);  // after the terminal is given back
    }
    return code;
}

}  // namespace selfdoc::cli
