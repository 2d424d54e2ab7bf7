// What the export's tests share: a document's first screen, and an auto-scroll show.
#pragma once

#include <string>

#include "export/screens.h"
#include "image/document_image.h"
#include "platform/cell_screen.h"

namespace selfdoc::testing {

// The screen the export shows of the text (with "\n" line ends) before any key.
platform::CellScreen firstScreenOf(const std::string& text);

// "Show" with the auto-scroll's start on the first line, then lines "line 1" on: lines in
// all.
std::string autoScrollShow(int lines);

// The show's recording, its waits answered after two seconds.
exporting::Recording recordingOf(const std::string& text);

}  // namespace selfdoc::testing
