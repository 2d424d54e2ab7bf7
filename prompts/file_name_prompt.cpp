// The write prompt's text and its field.
#include "prompts/file_name_prompt.h"

#include "image/viewer_texts.h"
#include "prompts/prompt_field.h"

namespace selfdoc::prompts {

std::optional<std::string> askForFileName(platform::Machine& machine, screen::TextScreen& screen,
                                          std::uint8_t& insertMode,
                                          state::PromptField& fileNameField) {
    screen.biosSetCursor(image::texts::writePromptRow, 0);
    platform::printString(machine, image::texts::writePrompt);
    if (editPromptField(machine, screen, insertMode, fileNameField) != EditEnd::Enter ||
        fileNameField.cells[0] == 0) {
        return std::nullopt;
    }
    return fileNameField.text();
}

}  // namespace selfdoc::prompts
