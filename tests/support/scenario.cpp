// Scenarios: named keys, documents, and the viewer run on the emulated machine.
#include "support/scenario.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "dos/dos_viewer.h"
#include "drawing/cycle_guard.h"
#include "image/build_image.h"
#include "image/viewer_texts.h"
#include "platform/cp437.h"
#include "platform/pc_keyboard.h"
#include "platform/scan_codes.h"
#include "viewer/view_drawing.h"
#include "viewer/viewer.h"

namespace selfdoc::testing {

namespace keys {
namespace scan = platform::scan;

platform::Key character(char typed) {
    const auto key = platform::keyForCharacter(static_cast<std::uint8_t>(typed));
    if (!key) {
        throw std::invalid_argument("no key types that character");
    }
    return *key;
}
platform::Key esc() {
    return {platform::character::escape, scan::escape};
}
platform::Key enter() {
    return {platform::character::enter, scan::enter};
}
platform::Key home() {
    return {0x00, scan::home};
}
platform::Key end() {
    return {0x00, scan::end};
}
platform::Key pageUp() {
    return {0x00, scan::pageUp};
}
platform::Key pageDown() {
    return {0x00, scan::pageDown};
}
platform::Key up() {
    return {0x00, scan::up};
}
platform::Key down() {
    return {0x00, scan::down};
}
platform::Key left() {
    return {0x00, scan::left};
}
platform::Key right() {
    return {0x00, scan::right};
}
platform::Key insert() {
    return {0x00, scan::insert};
}
platform::Key del() {
    return {0x00, scan::del};
}
platform::Key function(int number) {
    return {0x00, static_cast<std::uint8_t>(number == 10 ? scan::f10 : scan::f1 + number - 1)};
}
platform::Key ctrl(char letter) {
    return {static_cast<std::uint8_t>(letter - 'a' + 1), character(letter).scanCode};
}
platform::Key alt(char letter) {
    return {0x00, character(letter).scanCode};
}
}  // namespace keys

std::vector<platform::ScriptedKey> script(const std::vector<platform::Key>& keys) {
    std::vector<platform::ScriptedKey> scripted;
    scripted.reserve(keys.size());
    for (const platform::Key& key : keys) {
        scripted.push_back({key, 0});
    }
    return scripted;
}

image::DocumentImage documentOf(std::string_view text, std::string_view title) {
    const auto bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto titleBytes = reinterpret_cast<const std::uint8_t*>(title.data());
    auto built = image::buildImage({bytes, text.size()}, {titleBytes, title.size()});
    if (!built) {
        throw std::invalid_argument(built.error().message);
    }
    return std::move(*built);
}

std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

std::string rowAndColFields(const platform::CellScreen& screen) {
    constexpr int first = static_cast<int>(image::texts::keyHelpCells);
    return columnsOf(screen, platform::statusRow, first, platform::screenColumns - first);
}

std::string columnsOf(const platform::CellScreen& screen, int row, int first, int count) {
    std::string text;
    for (int column = first; column < first + count; ++column) {
        text += platform::cp437::glyphUtf8(screen.at(row, column).character);
    }
    return text;
}

std::string documentWith(int lines, const std::vector<std::pair<int, std::string>>& special) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        std::string line = "filler " + std::to_string(i);
        for (const auto& [index, content] : special) {
            if (index == i) {
                line = content;
            }
        }
        text += line + "\n";
    }
    return text;
}

std::vector<platform::Key> typed(std::string_view text) {
    std::vector<platform::Key> keys;
    keys.reserve(text.size());
    for (const char c : text) {
        keys.push_back(keys::character(c));
    }
    return keys;
}

std::string rowText(const platform::CellScreen& screen, int row) {
    return columnsOf(screen, row, 0, platform::screenColumns);
}

std::string rowAttributes(const platform::CellScreen& screen, int row) {
    std::string runs;
    int column = 0;
    while (column < platform::screenColumns) {
        const std::uint8_t attribute = screen.at(row, column).attribute;
        int length = 0;
        while (column < platform::screenColumns && screen.at(row, column).attribute == attribute) {
            ++column;
            ++length;
        }
        char run[16];
        std::snprintf(run, sizeof run, "%s%02X*%d", runs.empty() ? "" : " ", attribute, length);
        runs += run;
    }
    return runs;
}

std::string padded(std::string_view text) {
    std::string row(text);
    // Count glyphs, not bytes: UTF-8 continuation bytes take no column.
    int columns = 0;
    for (const char c : row) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++columns;
        }
    }
    row.append(static_cast<std::size_t>(std::max(0, platform::screenColumns - columns)), ' ');
    return row;
}

ScreenWork workOf(const platform::VideoJournal& journal) {
    if (journal.empty()) {
        return ScreenWork::Nothing;
    }
    const auto& rows = journal.cellWritesPerRow;
    int textRowsWritten = 0;
    for (int row = 1; row <= 23; ++row) {
        textRowsWritten += rows[static_cast<std::size_t>(row)] != 0 ? 1 : 0;
    }
    const int scrolls = journal.scrollsUp + journal.scrollsDown;
    if (journal.windowsBlanked > 0 && rows[0] > 0 && rows[24] > 0 && scrolls == 0) {
        return ScreenWork::FullRedraw;
    }
    if (journal.windowsBlanked == 0 && rows[0] == 0 && rows[24] > 0) {
        if (scrolls == 0 && textRowsWritten == 0) {
            return ScreenWork::StatusOnly;
        }
        if (scrolls == 1 && textRowsWritten <= 1) {
            return ScreenWork::ScrollAndStatus;
        }
    }
    return ScreenWork::Other;
}

std::ostream& operator<<(std::ostream& out, ScreenWork work) {
    constexpr const char* names[] = {"Nothing", "StatusOnly", "ScrollAndStatus", "FullRedraw",
                                     "Other"};
    return out << names[static_cast<int>(work)];
}

ViewerBackend scenarioBackend() {
    const char* chosen = std::getenv("SELFDOC_SCENARIO_VIEWER");
    return chosen != nullptr && std::string_view(chosen) == "dos" ? ViewerBackend::Dos
                                                                  : ViewerBackend::Cpp;
}

// On the DOS backend the C++ viewer is never run: its state is the copy that tests read.
Scenario::Scenario(image::DocumentImage documentIn, std::uint8_t videoMode,
                   viewer::ViewerOptions options)
    : document(std::move(documentIn)), machine(videoMode) {
    viewer = std::make_unique<viewer::Viewer>(machine, document, std::move(options));
}

Scenario::Scenario(Scenario&&) noexcept = default;
Scenario::~Scenario() = default;

dos::DosViewer& Scenario::dosViewerStarting() {
    if (!dosViewer) {
        dosViewer = std::make_unique<dos::DosViewer>(machine, document);
    }
    return *dosViewer;
}

namespace {

// Until the script runs out while the viewer waits (the viewer returns), or the clock passes
// the stop tick: the screen is then as it stood.
template <typename Run>
void untilTheKeysRunOut(Run run) {
    try {
        run();
    } catch (const platform::ClockStopped&) {
    }
}

}  // namespace

void Scenario::run(const std::vector<platform::ScriptedKey>& keys) {
    machine.addKeys(keys);
    if (scenarioBackend() == ViewerBackend::Dos) {
        dos::DosViewer& dos = dosViewerStarting();
        dos.start();
        dos.readState(viewer->state);
        return;
    }
    untilTheKeysRunOut([this] { viewer::runViewer(*viewer); });
}

void Scenario::showView(state::ViewState view) {
    if (scenarioBackend() == ViewerBackend::Dos) {
        dos::DosViewer& dos = dosViewerStarting();
        dos.writeState(viewer->state);
        dos.showView(view);
        dos.readState(viewer->state);
        return;
    }
    drawing::readerCanAct(viewer->state.cycleGuard);
    viewer->state.view = view;
    viewer::redrawView(*viewer);
}

void Scenario::resume(const std::vector<platform::ScriptedKey>& keys) {
    machine.addKeys(keys);
    if (scenarioBackend() == ViewerBackend::Dos) {
        dos::DosViewer& dos = dosViewerStarting();
        dos.writeState(viewer->state);
        dos.resume();
        dos.readState(viewer->state);
        return;
    }
    untilTheKeysRunOut([this] { viewer::runMainLoop(*viewer); });
}

}  // namespace selfdoc::testing
