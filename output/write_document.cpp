// T: the document's text to a file or printer, and the one message when that failed.
#include "output/write_document.h"

#include "image/viewer_texts.h"
#include "prompts/search.h"
#include "viewer/drawing.h"

namespace selfdoc::output {
namespace {

// Creates the file (or, failing that, opens it), writes the whole text and closes it;
// false when any of that failed.
bool writeTextTo(viewer::Viewer& viewer, const std::string& name) {
    auto& machine = viewer.machine;
    auto handle = machine.createFile(name);
    if (!handle) {
        handle = machine.openFile(name);
    }
    if (!handle) {
        return false;
    }
    const bool whole = machine.writeFile(*handle, viewer.image.text) == viewer.image.text.size();
    const bool closed = machine.closeFile(*handle);
    return whole && closed;
}

// A failed write is said on the status row until a key, which does nothing else.
void reportWriteFailure(viewer::Viewer& viewer) {
    prompts::writePromptText(viewer, image::texts::writeFailedMessage);
    viewer.machine.waitKey();
}

}  // namespace

// Enter on an empty name writes nothing and is no failure.
void writeDocument(viewer::Viewer& viewer) {
    viewer::clearTextArea(viewer);
    viewer.screen.biosSetCursor(2, 0);
    const auto& prompt = image::texts::writePrompt;
    viewer.machine.printString(
        {reinterpret_cast<const std::uint8_t*>(prompt.data()), prompt.size()});
    auto& field = viewer.state.fileNameField;
    if (prompts::editPromptField(viewer, field) == prompts::EditEnd::Enter && field.cells[0] != 0 &&
        !writeTextTo(viewer, field.text())) {
        reportWriteFailure(viewer);
    }
    viewer::redrawView(viewer);
}

}  // namespace selfdoc::output
