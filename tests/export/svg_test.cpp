// One screen as SVG, compared with its golden file (SELFDOC_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "export/export_support.h"
#include "export/svg_file.h"
#include "support/files.h"

namespace selfdoc::testing {
namespace {

// The text has the characters XML must escape, an indented line whose blanks have to be kept, and
// several attributes, one with the blink bit set.
TEST(ExportSvg, AScreenIsItsGoldenSvg) {
    const platform::CellScreen screen = firstScreenOf(
        "~1E\xC9\xCD\xCD\xBB Colours~4A & red~70 <grey>~1F\n   indented ~9Cblinking\n");
    const std::string svg = exporting::svgOf(screen, 2);
    const std::string golden = std::string(SELFDOC_SOURCE_DIR) + "/tests/golden/export_screen.svg";
    const char* update = std::getenv("SELFDOC_UPDATE_GOLDEN");
    // Only the value "1" rewrites the file. The comparison below then reads what was just written.
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << svg;
    }
    EXPECT_EQ(svg, contentOf(golden)) << "SELFDOC_UPDATE_GOLDEN=1 makes the golden file";
}

}  // namespace
}  // namespace selfdoc::testing
