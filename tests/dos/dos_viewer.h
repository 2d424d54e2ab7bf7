// The DOS viewer as a scenario runs it: the packed MZ file of a document on the DOS machine,
// started, resumed at its main loop with more keys, and its state read from and written into
// the program's memory at the layout's fixed places.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dos/dos_machine.h"
#include "image/document_image.h"
#include "state/viewer_state.h"

namespace selfdoc::testing::dos {

// Places of the viewer's code that a runner jumps to or calls, read from the map file the
// viewer's build writes. A label the map lacks stays empty.
struct ViewerSymbols {
    std::optional<std::uint16_t> mainLoop;
    std::optional<std::uint16_t> redrawView;
    std::optional<std::uint16_t> readerCanAct;
    std::optional<std::uint16_t> insertMode;
    std::optional<std::uint16_t> runTimeDataEnd;  // the stack must stay above it
};

// Reads the "Real Virtual Name" lines of a NASM map file; an unreadable file gives no symbols.
ViewerSymbols readViewerSymbols(const std::string& mapPath);
// The map of the viewer this build embeds (SELFDOC_DOS_VIEWER_MAP overrides it), and the
// labels read from it.
std::string builtViewerMapPath();
const ViewerSymbols& builtViewerSymbols();

class DosViewer {
  public:
    DosViewer(platform::EmulatedMachine& machine, const image::DocumentImage& document,
              DosOptions options = {});

    // Each runs until the program ends or waits for a key the script lacks; a loop that
    // spends the instruction budget or a fault throws, naming what went wrong.
    void start();
    // The next turn of the main loop (its requests, then a key), as after a key's action.
    void resume();
    // Clears the cycle guard's record, puts the view there and redraws it, as a key that
    // moved the view would. Throws when the map names no redrawView.
    void showView(state::ViewState view);
    bool canShowViews() const;

    // The viewer state as the program's memory holds it, and back. Fields the 8086 viewer
    // keeps nowhere (the pending transfer, the C++ cycle guard) are left as they are.
    void readState(state::ViewerState& state) const;
    void writeState(const state::ViewerState& state);

    DosMachine& machine() { return *dos_; }
    const std::vector<std::uint8_t>& file() const { return file_; }

  private:
    void runChecked(const char* what);
    void callRoutine(std::uint16_t routine);

    std::vector<std::uint8_t> file_;
    std::unique_ptr<DosMachine> dos_;
    ViewerSymbols symbols_;
    bool started_ = false;
};

}  // namespace selfdoc::testing::dos
