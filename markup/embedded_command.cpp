#include "markup/embedded_command.h"

namespace selfdoc::markup {

// Command bytes that select no command are consumed and ignored.
CommandOutcome obeyEmbeddedCommand(viewer::Viewer& /*viewer*/, std::size_t position) {
    return {false, position + 1};
}

}  // namespace selfdoc::markup
