#include "cli/view_command.h"

#include "viewer/viewer.h"

namespace selfdoc::cli {

int viewOnTerminal(const image::DocumentImage& document,
                   platform::terminal::TerminalOptions options) {
    platform::terminal::TerminalMachine machine(std::move(options));
    viewer::Viewer viewer(machine, document);
    try {
        viewer::runViewer(viewer);
    } catch (const platform::KeyboardClosed&) {
        return 0;  // the terminal has gone: nothing is left to show it on
    }
    return machine.exitCode().value_or(0);
}

}  // namespace selfdoc::cli
