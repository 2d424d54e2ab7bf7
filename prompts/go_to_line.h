// Going to a line by its number, asked for on the status row.
#pragma once

#include <optional>

#include "prompts/prompt_field.h"
#include "viewer/viewer_state.h"

namespace selfdoc::prompts {

// The number in cells 0 to 3: up to three leading spaces, then digits up to a space, an
// empty cell or the fourth cell; none for anything else.
std::optional<int> readLineNumber(const PromptField& field);

// Asks for a line number and makes that line the top line; refused input leaves the view.
void goToLine(viewer::Viewer& viewer);

}  // namespace selfdoc::prompts
