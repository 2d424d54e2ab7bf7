#include "output/write_document.h"

#include "image/viewer_texts.h"
#include "prompts/search.h"
#include "viewer/drawing.h"

namespace selfdoc::output {

namespace {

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
    if (prompts::editPromptField(viewer, field) == prompts::EditEnd::Enter && field.cells[0] != 0) {
        const std::string name = field.text();
        auto handle = viewer.machine.createFile(name);
        if (!handle) {
            handle = viewer.machine.openFile(name);
        }
        bool written = false;
        if (handle) {
            written =
                viewer.machine.writeFile(*handle, viewer.image.text) == viewer.image.text.size();
            viewer.machine.closeFile(*handle);
        }
        if (!written) {
            reportWriteFailure(viewer);
        }
    }
    viewer::redrawView(viewer);
}

}  // namespace selfdoc::output
