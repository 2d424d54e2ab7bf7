// Showing a document: the viewer on a terminal machine, or plain text into a pipe; the
// terminal is always given back before any message. Shared by selfdoc view and the runtime
// of a packed document, so it writes through descriptors, not iostreams.
#include "cli/view_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "markup/plain_text.h"
#include "platform/host/write_all.h"
#include "platform/output_failure.h"
#include "platform/terminal/capabilities.h"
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
        tellUser(platform::standardOutputFailure(std::strerror(errno)));
        return fileError;
    }
    return 0;
}

int runOnTerminal(const LoadedDocument& document, int keyboardFd,
                  platform::terminal::Capabilities caps, viewer::ViewerOptions options) {
    platform::terminal::TerminalMachine machine(platform::terminal::TerminalOptions{keyboardFd},
                                                std::move(caps));
    machine.protectDocumentFile(document.source);
    if (!machine.awaitUsableSize()) {
        return 0;  // the reader left before the window was large enough
    }
    viewer::Viewer viewer(machine, document.image, std::move(options));
    if (viewer::runViewer(viewer) == viewer::RunEnd::KeyboardClosed) {
        return 0;  // the terminal has gone, or the reader left at the small-window notice
    }
    return machine.exitCode().value_or(0);
}

}  // namespace

int showDocument(const LoadedDocument& document, viewer::ViewerOptions options) {
    if (!platform::terminal::standardOutputIsTerminal()) {
        return printPlainText(document.image);
    }
    // A terminal that cannot place the cursor gets what a pipe gets, and the reason.
    auto description = platform::terminal::loadDescription(std::getenv("TERM"));
    if (!description) {
        const int code = printPlainText(document.image);
        tellUser(description.error().message);
        return code;
    }
    const auto keyboard = platform::terminal::KeyboardDevice::open();
    if (!keyboard) {
        tellUser(keyboard.error().message);
        return fileError;
    }
    const int code =
        runOnTerminal(document, keyboard->fd(), std::move(description->caps), std::move(options));
    if (!description->note.empty()) {
        tellUser(description->note);  // after the terminal is given back
    }
    return code;
}

}  // namespace selfdoc::cli
