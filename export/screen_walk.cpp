// One probe at a time, from a screen kept with its cells.
#include "export/screen_walk.h"

#include "check/exploration.h"
#include "platform/text_mode.h"

namespace selfdoc::exporting {

// Here and in the calls below the probe goes first: if it throws, the cells have not taken the
// call.
void CellKeeper::setCursor(platform::CursorPosition position) {
    probe.setCursor(position);
    cells.setCursor(position);
}
void CellKeeper::writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) {
    probe.writeCharacter(character, attribute, count);
    cells.writeCharacter(character, attribute, count);
}
void CellKeeper::scrollWindowUp(platform::Window window, int lines, std::uint8_t attribute) {
    probe.scrollWindowUp(window, lines, attribute);
    cells.scrollUp(window, lines, attribute);
}
void CellKeeper::scrollWindowDown(platform::Window window, int lines, std::uint8_t attribute) {
    probe.scrollWindowDown(window, lines, attribute);
    cells.scrollDown(window, lines, attribute);
}
void CellKeeper::teletype(std::uint8_t character) {
    probe.teletype(character);
    cells.teletype(character);
}
void CellKeeper::storeVideoWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) {
    probe.storeVideoWord(segment, offset, word);
    if (segment == platform::colourVideoSegment) {  // the probe's mode is always 3
        cells.storeWord(offset, word);
    }
}
// The cells get the string byte by byte up to the dollar sign, which is not drawn; without one the
// whole span is written.
void CellKeeper::printString(std::span<const std::uint8_t> dollarTerminated) {
    probe.printString(dollarTerminated);
    for (const std::uint8_t byte : dollarTerminated) {
        if (byte == '$') {
            break;
        }
        cells.teletype(byte);
    }
}

// The viewer is built on *machine_, so machine_ must stay declared before viewer_ in the class.
ScreenWalker::ScreenWalker(const image::DocumentImage& document)
    : machine_(std::make_unique<CellKeeper>()), viewer_(*machine_, document) {}

// Runs the viewer until the probe machine throws. ScreenReached yields copies of the state and
// cells, so a walk can branch from any earlier screen; ProbeStopped, or a plain return of the
// viewer, yields none.
std::optional<WalkedScreen> ScreenWalker::probe(const WalkedScreen* from,
                                                std::optional<platform::Key> key) {
    machine_->probe.startProbe(key, check::explorationBudget());
    // State and cells must come from the same screen, since the main loop carries on from that
    // state and draws over those cells.
    if (from != nullptr) {
        viewer_.state = from->state;
        machine_->cells = from->screen;
    }
    try {
        if (from == nullptr) {
            viewer::runViewer(viewer_);
        } else {
            viewer::runMainLoop(viewer_);
        }
    } catch (const check::ScreenReached&) {
        return WalkedScreen{viewer_.state, machine_->cells};
    } catch (const check::ProbeStopped&) {
    }
    return std::nullopt;
}

std::optional<WalkedScreen> ScreenWalker::start() {
    return probe(nullptr, std::nullopt);
}

std::optional<WalkedScreen> ScreenWalker::press(const WalkedScreen& from, platform::Key key) {
    return probe(&from, key);
}

}  // namespace selfdoc::exporting
