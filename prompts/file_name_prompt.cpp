// The write prompt's text and its field.
#include "prompts/file_name_prompt.h"

#include "image/viewer_texts.h"
#include "prompts/prompt_field.h"

namespace selfdoc::prompts {

platform::KeyResult<std::optional<std::string>> askForFileName(platform::Machine& machine,
                                                               screen::TextScreen& screen,
                                                               std::uint8_t& insertMode,
                                                               state::PromptField& fileNameField) {
    // Order matters: editPromptField takes the field's start from the cursor, so the field begins
    // wherever printing the prompt leaves it.
    screen.biosSetCursor(image::texts::writePromptRow, 0);
    platform::printString(machine, image::texts::writePrompt);
    const auto end = editPromptField(machine, screen, insertMode, fileNameField);
    if (end.closed()) {
        return platform::KeyboardClosed{};
    }
    // Enter with an empty first cell counts as no name, but a single space is a name. After Enter
    // the cells stay in the caller's field, and editPromptField draws them if that field is edited
    // again.
    if (*end != EditEnd::Enter || fileNameField.cells[0] == 0) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>(fileNameField.text());
}

}  // namespace selfdoc::prompts
