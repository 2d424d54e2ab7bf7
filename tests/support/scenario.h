// Scenario tests: a document, a script of keys and ticks, the whole viewer run on the
// emulated machine, and the screen read back row by row.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "image/document_image.h"
#include "platform/emulated/emulated_machine.h"
#include "support/golden.h"
#include "viewer/viewer.h"

namespace selfdoc::testing {

namespace dos {
class DosViewer;
}

// Which viewer the scenarios drive: the C++ viewer, or the packed DOS file on the emulated
// 8086 (SELFDOC_SCENARIO_VIEWER=dos). Both run on the same emulated machine.
enum class ViewerBackend { Cpp, Dos };
ViewerBackend scenarioBackend();

// For a test that reaches into the C++ viewer's own parts, which the DOS viewer does not have.
#define SKIP_ON_DOS_VIEWER(why)                                                                \
    do {                                                                                       \
        if (::selfdoc::testing::scenarioBackend() == ::selfdoc::testing::ViewerBackend::Dos) { \
            GTEST_SKIP() << "C++ viewer only: " << (why);                                      \
        }                                                                                      \
    } while (false)

// Named keys as the keyboard BIOS gives them.
namespace keys {
platform::Key character(char typed);  // the US-layout key that types it
platform::Key esc();
platform::Key enter();
platform::Key home();
platform::Key end();
platform::Key pageUp();
platform::Key pageDown();
platform::Key up();
platform::Key down();
platform::Key left();
platform::Key right();
platform::Key insert();
platform::Key del();
platform::Key function(int number);  // F1 to F10
platform::Key ctrl(char letter);
platform::Key alt(char letter);  // character 00h with the letter's scan code
}  // namespace keys

// Keys due at once, in order.
std::vector<platform::ScriptedKey> script(const std::vector<platform::Key>& keys);

// A document built from text with "\n" line ends (turned to CR LF), and its title.
image::DocumentImage documentOf(std::string_view text, std::string_view title = "Test");

// Lines "line 1" to "line n", one per line.
std::string numberedLines(int count);

// Lines "filler 0" to "filler n-1", with the given lines put in at their indexes.
std::string documentWith(int lines, const std::vector<std::pair<int, std::string>>& special);

// The keys that type the text.
std::vector<platform::Key> typed(std::string_view text);

// The row's 80 cells as UTF-8 glyphs; 00h shows as a blank.
std::string rowText(const platform::CellScreen& screen, int row);
// count columns of the row from first on, as UTF-8 glyphs.
std::string columnsOf(const platform::CellScreen& screen, int row, int first, int count);
// The status row from "Row=" to its end: "Row=0011,Col=001 ".
std::string rowAndColFields(const platform::CellScreen& screen);
// The row's attributes as runs, "70*80" or "1F*3 4E*77".
std::string rowAttributes(const platform::CellScreen& screen, int row);
// Text padded with blanks to the 80 columns of a row.
std::string padded(std::string_view text);

// What the viewer drew, as the journal tells it.
enum class ScreenWork { Nothing, StatusOnly, ScrollAndStatus, FullRedraw, Other };
ScreenWork workOf(const platform::VideoJournal& journal);
std::ostream& operator<<(std::ostream& out, ScreenWork work);

class Scenario {
  public:
    explicit Scenario(image::DocumentImage document, std::uint8_t videoMode = 3,
                      viewer::ViewerOptions options = {});
    explicit Scenario(std::string_view text) : Scenario(documentOf(text)) {}
    Scenario(Scenario&&) noexcept;
    ~Scenario();

    // Runs the viewer from start-up until it ends or the script runs out.
    void run(const std::vector<platform::ScriptedKey>& keys);
    void run() { run(std::vector<platform::ScriptedKey>{}); }
    void run(const std::vector<platform::Key>& keys) { run(script(keys)); }
    // Goes on with the main loop of a viewer already started, with more keys.
    void resume(const std::vector<platform::ScriptedKey>& keys);
    void resume() { resume(std::vector<platform::ScriptedKey>{}); }
    void resume(const std::vector<platform::Key>& keys) { resume(script(keys)); }

    // Puts the view where a test wants it and redraws, as a key that moved it would.
    void showView(state::ViewState view);

    // On the DOS backend the state is read back from the program's memory after every run,
    // and what a test changed in it is written back before the next.

    std::string row(int r) const { return rowText(machine.screen(), r); }
    std::string attributes(int r) const { return rowAttributes(machine.screen(), r); }
    platform::CursorPosition cursor() const { return machine.screen().cursor(); }
    // The whole screen, its attributes and the cursor against tests/golden/NAME.screen.
    void expectScreen(const std::string& name) const { expectGoldenScreen(machine.screen(), name); }
    state::ViewerState& state() { return viewer->state; }

    image::DocumentImage document;
    platform::EmulatedMachine machine;
    std::unique_ptr<viewer::Viewer> viewer;
    std::unique_ptr<dos::DosViewer> dosViewer;  // the DOS backend's viewer, once it runs

  private:
    dos::DosViewer& dosViewerStarting();
};

}  // namespace selfdoc::testing
