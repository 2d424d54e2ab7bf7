// The viewer on the terminal, started again on each new version of the file.
#include "cli/watch_view.h"

#include <cstdlib>
#include <iostream>
#include <optional>

#include "cli/view_command.h"
#include "platform/host/file_watch.h"
#include "platform/terminal/keyboard_device.h"
#include "platform/terminal/terminal_machine.h"

namespace selfdoc::cli {
namespace {

constexpr int fileError = 1;

int tellUser(const std::string& message) {
    std::cerr << "selfdoc: " << message << "\n";
    return fileError;
}

// The reason on the status row, without the file's name, which the reader knows: code page
// 437 has ASCII as it is, and the messages are ASCII but for names, shown as "?" elsewhere.
std::string statusNote(const std::string& path, std::string message) {
    if (message.starts_with(path + ": ")) {
        message.erase(0, path.size() + 2);
    }
    std::string note = "Not shown: " + message;
    for (char& c : note) {
        if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    return note;
}

// Runs the viewer until it ends; each wake from the watch reads the file again and starts the
// viewer anew at the view it had.
int watchOnTerminal(const std::string& path, LoadedDocument shown, platform::host::FileWatch& watch,
                    int keyboardFd, platform::terminal::Capabilities caps,
                    const DocumentSource& load, const viewer::ViewerOptions& options) {
    platform::terminal::TerminalOptions terminal{keyboardFd, watch.fd(),
                                                 [&watch] { return watch.takeChange(); }};
    platform::terminal::TerminalMachine machine(terminal, std::move(caps));
    machine.protectDocumentFile(shown.source);
    if (!machine.awaitUsableSize()) {
        return 0;
    }
    std::optional<state::ViewState> view;
    std::string refusal;
    while (true) {
        viewer::Viewer viewer(machine, shown.image, options);
        viewer::RunEnd end = viewer::RunEnd::Ended;
        if (!view) {
            end = viewer::runViewer(viewer);
        } else if (viewer::resumeViewer(viewer, *view)) {
            if (!refusal.empty()) {
                machine.noteUntilKey(statusNote(path, refusal));
            }
            end = viewer::runMainLoop(viewer);
        }
        if (end == viewer::RunEnd::Ended) {
            return machine.exitCode().value_or(0);
        }
        if (machine.whyClosed() != platform::terminal::Closing::Woken) {
            return 0;
        }
        view = viewer.state.view;
        auto reloaded = load();
        if (reloaded) {
            // A save that put a new file in the old one's place moves the protection to it.
            shown = std::move(*reloaded);
            machine.protectDocumentFile(shown.source);
            refusal.clear();
        } else {
            refusal = reloaded.error().message;
        }
    }
}

}  // namespace

int showWatchedDocument(const std::string& path, const DocumentSource& load,
                        const viewer::ViewerOptions& options) {
    auto first = load();
    if (!first) {
        return tellUser(first.error().message);
    }
    // Into a pipe, or to a terminal that cannot place the cursor: the text once, as view.
    auto description = platform::terminal::loadDescription(std::getenv("TERM"));
    if (!platform::terminal::standardOutputIsTerminal() || !description) {
        return showDocument(*first, options);
    }
    auto watch = platform::host::FileWatch::start(path);
    if (!watch) {
        return tellUser(watch.error().message);
    }
    const auto keyboard = platform::terminal::KeyboardDevice::open();
    if (!keyboard) {
        return tellUser(keyboard.error().message);
    }
    const int code = watchOnTerminal(path, std::move(*first), *watch, keyboard->fd(),
                                     std::move(description->caps), load, options);
    if (!description->note.empty()) {
        tellUser(description->note);  // after the terminal is given back
    }
    return code;
}

}  // namespace selfdoc::cli
