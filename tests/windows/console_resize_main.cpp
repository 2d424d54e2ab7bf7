// A test program for wine: the viewer on the console machine, with the window's size read
// from a file that the test rewrites. A console under wine hears nothing of its terminal's
// resizes, so this is how the small-window notice and the way back are tested there.
//
// Usage: selfdoc-console-resize SIZEFILE, the file holding "ROWS COLUMNS".
#include <fstream>
#include <string>

#include "image/build_image.h"
#include "platform/console/console_machine.h"
#include "viewer/viewer.h"

namespace {

std::optional<selfdoc::platform::CursorPosition> sizeIn(const std::string& file) {
    std::ifstream in(file);
    int rows = 0;
    int columns = 0;
    if (!(in >> rows >> columns)) {
        return std::nullopt;
    }
    return selfdoc::platform::CursorPosition{rows, columns};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace selfdoc;
    if (argc != 2) {
        return 2;
    }
    const std::string file = argv[1];
    std::string text;
    for (int line = 1; line <= 40; ++line) {
        text += "line " + std::to_string(line) + "\n";
    }
    const std::string title = "Resized";
    const auto document =
        image::buildImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                          {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()});
    platform::console::ConsoleMachine machine({[&] { return sizeIn(file); }});
    if (!document || !machine.awaitUsableSize()) {
        return 0;
    }
    viewer::Viewer viewer(machine, *document, {});
    if (viewer::runViewer(viewer) == viewer::RunEnd::KeyboardClosed) {
        return 0;
    }
    return machine.exitCode().value_or(0);
}
