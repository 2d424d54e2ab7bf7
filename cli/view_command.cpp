// Showing a document: the viewer on a terminal machine, or plain text into a pipe; the
// terminal is always given back before any message.
#include "cli/view_command.h"

#include <iostream>

#include "markup/plain_text.h"
#include "platform/terminal/keyboard_device.h"
#include "platform/terminal/terminal_machine.h"
#include "viewer/viewer.h"

namespace selfdoc::cli {
namespace {

constexpr int fileError = 1;

// A pager's answer to a pipe: the whole text, nothing run.
int printPlainText(const image::DocumentImage& document) {
    const std::string text = markup::plainText(document);
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "selfdoc: cannot write the text to standard output\n";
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
        std::cerr << "selfdoc: " << keyboard.error().message << "\n";
        return fileError;
    }
    std::string note;
    const int code = runOnTerminal(document, keyboard->fd(), std::move(options), note);
    if (!note.empty()) {
        std::cerr << "selfdoc: " << note << "\n";  // after the terminal is given back
    }
    return code;
}

}  // namespace selfdoc::cli
