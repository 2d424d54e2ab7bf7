// Showing a document on the terminal the program runs in.
#pragma once

#include "image/document_image.h"
#include "platform/terminal/terminal_machine.h"

namespace selfdoc::cli {

// Runs the viewer on the terminal until it ends; gives the program's exit code.
int viewOnTerminal(const image::DocumentImage& document,
                   platform::terminal::TerminalOptions options);

}  // namespace selfdoc::cli
