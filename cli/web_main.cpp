// The web page's program: reads the packed document that the page carries and runs the
// viewer on the browser machine until the reader ends it.
#include <string>

#include "image/packed_executable.h"
#include "platform/browser/browser_machine.h"
#include "platform/browser/script_page.h"
#include "platform/result.h"
#include "viewer/viewer.h"

namespace {

using namespace selfdoc;

// The page carries the payload and trailer alone, so the payload starts at offset 0.
Result<image::DocumentImage> readDocument(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < image::trailerSize) {
        return fail("the page carries no document");
    }
    const std::span<const std::uint8_t> all(bytes);
    const auto trailer = image::readTrailer(all.last(image::trailerSize));
    if (!trailer) {
        return fail("the page's document has no trailer");
    }
    return image::readPayload(*trailer, bytes.size(), all.first(bytes.size() - image::trailerSize));
}

// A page cannot start programs: the command screen names the command instead.
viewer::ViewerOptions pageOptions() {
    viewer::ViewerOptions options;
    options.commands.allowed = false;
    options.commands.howToAllow =
        "A web page cannot run commands; the same document packed as a program can.";
    return options;
}

}  // namespace

int main() {
    platform::browser::ScriptPage page;
    const auto document = readDocument(page.documentBytes());
    if (!document) {
        page.showFailure("This page cannot be shown: " + document.error().message);
        return 0;
    }
    platform::browser::BrowserMachine machine(page);
    viewer::Viewer viewer(machine, *document, pageOptions());
    viewer::runViewer(viewer);
    return 0;
}
