// The write prompt: asking for the file or printer the document goes to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "screen/text_screen.h"
#include "state/prompt_field.h"

namespace selfdoc::prompts {

// Prints the write prompt from row 2 of a cleared text area and edits the name; the name
// when the reader pressed Enter on a field that is not empty, none on Esc or an empty name.
// KeyboardClosed when no key can come.
platform::KeyResult<std::optional<std::string>> askForFileName(platform::Machine& machine,
                                                               screen::TextScreen& screen,
                                                               std::uint8_t& insertMode,
                                                               state::PromptField& fileNameField);

}  // namespace selfdoc::prompts
