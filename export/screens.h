// The screens an export shows: one after the script's keys, every screen a reader reaches,
// the pages of a slide show, or a recording of the document running on the clock.
#pragma once

#include <cstdint>
#include <vector>

#include "export/show_machine.h"
#include "image/document_image.h"
#include "platform/cell_screen.h"
#include "platform/result.h"
#include "viewer/viewer.h"

namespace selfdoc::exporting {

struct RunSettings {
    std::vector<platform::ScriptedKey> keys;
    std::uint32_t waitAnswerTicks = 36;  // a document's wait gets Enter after this long
    std::uint32_t lastTick = 0;          // where a run stops at the latest
    // A still picture: whether it is taken at the first wait of the document once the keys
    // are used up, or only where the main loop waits or at the last tick.
    bool stopAtWaits = true;
};

// The viewer's options for an export: it shows the document, never runs what it names.
viewer::ViewerOptions exportViewerOptions();

// The screen where the viewer first waits for a key the script does not give (in its main
// loop or in a wait of the document), or the screen at the last tick.
Result<platform::CellScreen> stillScreen(
    const image::DocumentImage& document, const RunSettings& settings,
    const viewer::ViewerOptions& options = exportViewerOptions());

// The screens the author's checks reach, in reading order: PgDn from the first screen
// through the document; then, for each screen in that order, what F1 to F10 and then PgUp,
// Home and End reach that nothing before reached, each followed by PgDn the same way.
std::vector<platform::CellScreen> everyScreen(const image::DocumentImage& document);

// PgDn from the first screen until the view moves no more.
std::vector<platform::CellScreen> pageScreens(const image::DocumentImage& document);

struct ShowEnd {
    std::uint32_t endTick = 0;  // where the run ended
    bool stoppedByClock = false;
};

// The document running on the clock until it waits for a key the script does not give or
// reaches the last tick; the document's own waits get their key after the set time. Each
// screen goes to the sink as the show runs, the last before this returns; a sink that takes
// no more fails the run.
Result<ShowEnd> recordShow(const image::DocumentImage& document, const RunSettings& settings,
                           FrameSink& sink);

}  // namespace selfdoc::exporting
