// The one-line field editor of every prompt, editing a field in place on the screen, and
// the prompt texts written on the status row.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "screen/text_screen.h"
#include "state/prompt_field.h"

namespace selfdoc::prompts {

enum class EditEnd { Enter, Esc };

// Edits the field from the cursor, where the caller has put the field's start, until Enter
// or Esc; on Esc every cell is empty. Keys come from the machine; all screen work goes
// through the BIOS, whatever the output path. insertMode is shared by every field. The
// caller redraws the view afterwards. KeyboardClosed leaves the field as it stands.
platform::KeyResult<EditEnd> editPromptField(platform::Machine& machine, screen::TextScreen& screen,
                                             std::uint8_t& insertMode, state::PromptField& field);
// capacity blanks in the typed attribute, then the stored characters; the cursor ends where
// it began.
void drawPromptField(screen::TextScreen& screen, const state::PromptField& field);

// Writes a prompt text on row 24 by teletype, from column 0 up to its end.
void writePromptText(screen::TextScreen& screen, std::string_view prompt);

}  // namespace selfdoc::prompts
