#include "viewer/viewer.h"

#include <algorithm>
#include <utility>

#include "image/viewer_texts.h"
#include "output/run_command.h"
#include "output/write_document.h"
#include "prompts/go_to_line.h"
#include "prompts/search.h"
#include "viewer/auto_scroll.h"
#include "viewer/cycle_guard.h"
#include "viewer/drawing.h"
#include "viewer/key_reader.h"
#include "viewer/navigation.h"

namespace selfdoc::viewer {

Viewer::Viewer(platform::Machine& machineIn, const image::DocumentImage& imageIn)
    : machine(machineIn), image(imageIn), screen(machineIn, state.screenMode) {
    state.textAttribute = image.textAttribute;
    state.headerLine = image.headerLine;
    const auto& status = image::texts::initialStatusLine;
    std::copy(status.begin(), status.end(), state.statusLine.begin());
}

namespace {

constexpr std::uint8_t exitStatusAttribute = 0x17;

bool isTextMode(std::uint8_t mode) {
    return mode == 2 || mode == 3 || mode == 7;
}

// Chooses the video memory of the mode; refuses a mode that is no 80-column text mode.
bool startViewer(Viewer& viewer) {
    const std::uint8_t mode = viewer.screen.readVideoMode();
    viewer.state.screenMode.videoSegment = mode == 7 ? 0xB000 : 0xB800;
    if (!isTextMode(mode)) {
        const auto& message = image::texts::videoModeRefusal;
        viewer.machine.printString(
            {reinterpret_cast<const std::uint8_t*>(message.data()), message.size()});
        viewer.machine.endProgram(0);
        viewer.state.ended = true;
        return false;
    }
    goToTop(viewer);
    return true;
}

KeyCommand readObeyedKey(Viewer& viewer) {
    while (true) {
        const KeyCommand command = readKey(viewer);
        readerCanAct(viewer);
        if (command.action != KeyAction::Up) {
            viewer.state.flags.textHidden = 0;
        }
        const bool allowed =
            command.action == KeyAction::LabelJump || command.action == KeyAction::Quit;
        if (viewer.state.flags.keysRestricted == 0 || allowed) {
            return command;
        }
    }
}

void carryOutKey(Viewer& viewer, const KeyCommand& command) {
    switch (command.action) {
        case KeyAction::LabelJump:
            prompts::jumpToLabel(viewer, command.label);
            break;
        case KeyAction::Left:
            moveLeft(viewer);
            break;
        case KeyAction::Right:
            moveRight(viewer);
            break;
        case KeyAction::Home:
            goToTop(viewer);
            break;
        case KeyAction::End:
            moveToEnd(viewer);
            break;
        case KeyAction::Quit:
            exitViewer(viewer);
            break;
        case KeyAction::PageUp:
            pageUp(viewer);
            break;
        case KeyAction::PageDown:
            pageDown(viewer);
            break;
        case KeyAction::Down:
            lineDown(viewer);
            break;
        case KeyAction::Up:
            lineUp(viewer);
            break;
        case KeyAction::Write:
            output::writeDocument(viewer);
            break;
        case KeyAction::Find:
            prompts::findText(viewer);
            break;
        case KeyAction::Continue:
            prompts::continueFind(viewer);
            break;
        case KeyAction::GoToLine:
            prompts::goToLine(viewer);
            break;
        case KeyAction::AutoScrollForward:
            autoScroll(viewer, ScrollDirection::Forward);
            break;
        case KeyAction::AutoScrollBackward:
            autoScroll(viewer, ScrollDirection::Backward);
            break;
    }
}

// One turn: the requests the last drawings left, in their order, else one key.
void runMainLoopTurn(Viewer& viewer) {
    auto& flags = viewer.state.flags;
    if (flags.quitRequested != 0) {
        exitViewer(viewer);
        return;
    }
    if (flags.pendingLabel != 0) {
        const std::uint8_t label = std::exchange(flags.pendingLabel, 0);
        flags.autoScrollRequest = request::none;
        prompts::jumpToLabel(viewer, label);
        return;
    }
    switch (flags.autoScrollRequest) {
        case request::forward:
            autoScroll(viewer, ScrollDirection::Forward);
            return;
        case request::backward:
            autoScroll(viewer, ScrollDirection::Backward);
            return;
        case request::restartAtTop:
            flags.autoScrollRequest = request::none;
            goToTop(viewer);
            return;
        default:
            break;
    }
    carryOutKey(viewer, readObeyedKey(viewer));
}

// A one-line scroll asked for by a command is followed by a full redraw, unless the line it
// brought in took control itself.
void scrollThenRedraw(Viewer& viewer, markup::DrawOutcome (*scroll)(Viewer&)) {
    if (scroll(viewer) == markup::DrawOutcome::Complete) {
        redrawView(viewer);
    }
}

void carryOutTransfer(Viewer& viewer, Transfer transfer) {
    switch (transfer) {
        case Transfer::GoToTop:
            goToTop(viewer);
            break;
        case Transfer::ScrollUpThenRedraw:
            scrollThenRedraw(viewer, scrollViewUp);
            break;
        case Transfer::ScrollDownThenRedraw:
            scrollThenRedraw(viewer, scrollViewDown);
            break;
        case Transfer::RunCommandThenTop:
            output::runDocumentCommand(viewer, viewer.state.commandPosition);
            goToTop(viewer);
            break;
        case Transfer::Search:
            prompts::startTextSearch(viewer);
            break;
        case Transfer::Exit:
            exitViewer(viewer);
            break;
        case Transfer::None:
            break;
    }
}

}  // namespace

void carryOutTransfers(Viewer& viewer) {
    while (viewer.state.transfer != Transfer::None && !viewer.state.ended) {
        const Transfer transfer = std::exchange(viewer.state.transfer, Transfer::None);
        carryOutTransfer(viewer, transfer);
    }
}

void runViewer(Viewer& viewer) {
    if (startViewer(viewer)) {
        runMainLoop(viewer);
    }
}

void runMainLoop(Viewer& viewer) {
    while (!viewer.state.ended) {
        carryOutTransfers(viewer);
        if (!viewer.state.ended) {
            runMainLoopTurn(viewer);
        }
    }
}

void exitViewer(Viewer& viewer) {
    viewer.screen.clearWindow(screen::statusRow, 0, screen::statusRow, 79, exitStatusAttribute);
    viewer.screen.setCursor(23, 0);
    viewer.machine.endProgram(0);
    viewer.state.ended = true;
}

}  // namespace selfdoc::viewer
