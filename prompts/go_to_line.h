// Going to a line by its number, asked for on the status row.
#pragma once

#include <optional>
#include <variant>

#include "image/document_image.h"
#include "platform/machine.h"
#include "screen/text_screen.h"
#include "state/viewer_state.h"

namespace selfdoc::prompts {

// The number in cells 0 to 3: up to three leading spaces, then digits up to a space, an
// empty cell or the fourth cell; none for anything else.
std::optional<int> readLineNumber(const state::PromptField& field);

// Asks for a line number and makes that line the top line; refused input leaves the view.
// The viewer redraws afterwards.
platform::KeyResult<std::monostate> goToLine(platform::Machine& machine, screen::TextScreen& screen,
                                             std::uint8_t& insertMode,
                                             state::PromptField& lineNumberField,
                                             const image::DocumentImage& image,
                                             state::ViewState& view);

}  // namespace selfdoc::prompts
