// Golden screens: a whole 80x25 screen (rows as UTF-8 text, each with its attribute runs,
// and the cursor) compared with the file tests/golden/NAME.screen.
//
// SELFDOC_UPDATE_GOLDEN=1 rewrites the files from what the tests draw and prints what
// changed; review that change like code before committing it.
#pragma once

#include <string>

#include "platform/cell_screen.h"

namespace selfdoc::testing {

// The screen as a golden file holds it: "cursor ROW,COLUMN", then one line per row,
// "NN|the 80 glyphs|attribute runs".
std::string screenDump(const platform::CellScreen& screen);

// A test failure that shows the differing lines when the screen is not the golden one.
void expectGoldenScreen(const platform::CellScreen& screen, const std::string& name);

}  // namespace selfdoc::testing
