#include "output/write_document.h"

#include "image/viewer_texts.h"
#include "viewer/drawing.h"

namespace selfdoc::output {

void writeDocument(viewer::Viewer& viewer) {
    viewer::clearTextArea(viewer);
    viewer.screen.biosSetCursor(2, 0);
    const auto& prompt = image::texts::writePrompt;
    viewer.machine.printString(
        {reinterpret_cast<const std::uint8_t*>(prompt.data()), prompt.size()});
    auto& field = viewer.state.fileNameField;
    if (prompts::editPromptField(viewer, field) == prompts::EditEnd::Enter) {
        const std::string name = field.text();
        auto handle = viewer.machine.createFile(name);
        if (!handle) {
            handle = viewer.machine.openFile(name);
        }
        if (handle) {
            viewer.machine.writeFile(*handle, viewer.image.text);
            viewer.machine.closeFile(*handle);
        }
    }
    viewer::redrawView(viewer);
}

}  // namespace selfdoc::output
