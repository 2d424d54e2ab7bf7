// The web page's program: reads the packed document that the page carries and runs the
// viewer on the browser machine until the reader ends it.
#include <string>

#include "image/packed_executable.h"
#include "platform/browser/browser_machine.h"
#include "platform/browser/script_page.h"
#include "viewer/viewer.h"

namespace {

using namespace selfdoc;

// The page carries the payload and trailer alone, so the payload starts at offset 0.
image::ImageResult readDocument(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < image::trailerSize) {
        return {std::nullopt, "the page carries no document"};
    }
    const std::span<const std::uint8_t> all(bytes);
    const auto trailer = image::readTrailer(all.last(image::trailerSize));
    if (!trailer) {
        return {std::nullopt, "the page's document has no trailer"};
    }
    return image::readPayload(*trailer, bytes.size(), all.first(bytes.size() - image::trailerSize));
}

}  // namespace

int main() {
    platform::browser::ScriptPage page;
    const image::ImageResult document = readDocument(page.documentBytes());
    if (!document.image) {
        page.showFailure("This page cannot be shown: " + document.refusal);
        return 0;
    }
    platform::browser::BrowserMachine machine(page);
    viewer::Viewer viewer(machine, *document.image);
    viewer::runViewer(viewer);
    return 0;
}
