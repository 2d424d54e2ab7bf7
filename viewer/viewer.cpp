// The viewer's cycle: start-up, the main loop with its requests and keys, the transfers that
// drawings recorded, and exit. The prompts and the output return here, and the viewer
// redraws after them.
#include "viewer/viewer.h"

#include <utility>
#include <variant>

#include "drawing/cycle_guard.h"
#include "image/viewer_texts.h"
#include "output/run_command.h"
#include "output/write_document.h"
#include "prompts/file_name_prompt.h"
#include "prompts/go_to_line.h"
#include "prompts/prompt_field.h"
#include "prompts/search.h"
#include "viewer/auto_scroll.h"
#include "viewer/key_reader.h"
#include "viewer/navigation.h"
#include "viewer/view_drawing.h"

namespace selfdoc::viewer {

// Drawings do not jump anywhere themselves: they leave transfers and requests in viewer.state, and
// the loop here acts on them once the drawing has returned. Each pass of loopUntilStopped first
// empties the transfers, then runMainLoopTurn serves one request or, with none waiting, one key.
// Whatever is carried out may draw again and so leave the next transfer or request. Stopping works
// through state too: ended and keyboardClosed are set deep inside, callers return normally, and
// endOfRun turns them into the result. resumeViewer only prepares the view, so runMainLoop has to
// follow it.
Viewer::Viewer(platform::Machine& machineIn, const image::DocumentImage& imageIn,
               ViewerOptions optionsIn)
    : machine(machineIn),
      image(imageIn),
      options(std::move(optionsIn)),
      state(state::initialState(imageIn)),
      screen(machineIn) {}

namespace {

namespace request = state::request;

// Chooses the video memory of the mode; refuses a mode that is no 80-column text mode.
bool chooseVideoMemory(Viewer& viewer) {
    const std::uint8_t mode = viewer.screen.readVideoMode();
    // Stored before the mode is tested, so the segment is set even when the mode is refused.
    viewer.state.screenMode.videoSegment = platform::videoSegmentOf(mode);
    if (!platform::isTextMode(mode)) {
        platform::printString(viewer.machine, image::texts::videoModeRefusal);
        viewer.machine.endProgram(0);
        // endProgram can return here, so ended must be set as well; endOfRun then reports Ended
        // for a refused display.
        viewer.state.ended = true;
        return false;
    }
    return true;
}

// True says only that the mode was accepted. Drawing the top may already have recorded a transfer,
// which the loop picks up on its first pass.
bool startViewer(Viewer& viewer) {
    if (!chooseVideoMemory(viewer)) {
        return false;
    }
    goToTop(viewer);
    return true;
}

// Reads until a key arrives that may act now. A key held back by keysRestricted still counts as a
// chance for the reader: it reaches the cycle guard and, unless it is Up, ends hidden text. With
// keysRestricted at 1, PageDown sets textHidden to 0 and the loop then waits for another key.
platform::KeyResult<KeyCommand> readObeyedKey(Viewer& viewer) {
    while (true) {
        const auto read = readKey(viewer);
        if (read.closed()) {
            return read;
        }
        const KeyCommand command = *read;
        drawing::readerCanAct(viewer.state.cycleGuard);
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

void jumpToLabel(Viewer& viewer, std::uint8_t label) {
    if (viewer.labels != nullptr) {
        prompts::jumpToLabel(viewer.image, *viewer.labels, viewer.state.view, label);
    } else {
        prompts::jumpToLabel(viewer.image, viewer.state.view, label);
    }
    // Neither lookup is given the screen, so this redraw is what shows the new position.
    redrawView(viewer);
}

// The keyboard closed: the viewer stops with the screen as it stands.
void stopForClosedKeyboard(Viewer& viewer) {
    // ended stays as it is, which lets runMainLoop clear this flag and go on later.
    viewer.state.keyboardClosed = true;
}

// The answer has two layers: closed means no key can come, while an open answer of false means
// that no search is to start. The second case still redraws.
void findText(Viewer& viewer) {
    auto& state = viewer.state;
    const auto asked =
        prompts::findText(viewer.machine, viewer.screen, state.insertMode, state.searchString);
    if (asked.closed()) {
        stopForClosedKeyboard(viewer);
        return;
    }
    if (*asked) {
        prompts::startTextSearch(viewer.image, state.view, state.searchString, state.searchLength);
    }
    redrawView(viewer);
}

// Searches without a prompt, for a Search transfer, whose string is already in the field.
void startTextSearch(Viewer& viewer) {
    auto& state = viewer.state;
    prompts::startTextSearch(viewer.image, state.view, state.searchString, state.searchLength);
    redrawView(viewer);
}

void continueFind(Viewer& viewer) {
    auto& state = viewer.state;
    prompts::continueFind(viewer.image, state.view, state.searchString, state.searchLength);
    redrawView(viewer);
}

void goToLine(Viewer& viewer) {
    auto& state = viewer.state;
    if (prompts::goToLine(viewer.machine, viewer.screen, state.insertMode, state.lineNumberField,
                          viewer.image, state.view)
            .closed()) {
        stopForClosedKeyboard(viewer);
        return;
    }
    redrawView(viewer);
}

// Asks for a name under a fresh header row and writes the whole text there. A write that
// could not be made whole is said on the prompt row until the next key; Esc and an empty
// name write nothing and say nothing.
void writeDocument(Viewer& viewer) {
    auto& state = viewer.state;
    clearTextArea(viewer);
    const auto asked = prompts::askForFileName(viewer.machine, viewer.screen, state.insertMode,
                                               state.fileNameField);
    if (asked.closed()) {
        stopForClosedKeyboard(viewer);
        return;
    }
    const auto& name = *asked;
    // The name is tested first, so without one writeDocument is not called and the message is
    // skipped.
    if (name && !output::writeDocument(viewer.machine, *name, viewer.image.text)) {
        prompts::writePromptText(viewer.screen, image::texts::writeFailedMessage);
        // Without this wait the redraw below would follow the message at once. The key is used up
        // here and carries out no command.
        if (viewer.machine.waitKey().closed()) {
            stopForClosedKeyboard(viewer);
            return;
        }
    }
    redrawView(viewer);
}

// False when the keyboard closed.
bool runDocumentCommand(Viewer& viewer, std::size_t position) {
    if (output::runDocumentCommand(viewer.machine, viewer.screen, viewer.state.screenMode,
                                   viewer.image.text, position, viewer.options.commands)
            .closed()) {
        stopForClosedKeyboard(viewer);
        return false;
    }
    return true;
}

// There is no default case, so an action without a case of its own would do nothing.
void carryOutKey(Viewer& viewer, const KeyCommand& command) {
    switch (command.action) {
        case KeyAction::LabelJump:
            jumpToLabel(viewer, command.label);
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
            writeDocument(viewer);
            break;
        case KeyAction::Find:
            findText(viewer);
            break;
        case KeyAction::Continue:
            continueFind(viewer);
            break;
        case KeyAction::GoToLine:
            goToLine(viewer);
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
    // The order is quit, label, auto-scroll, key. Each branch returns, so transfers left by its
    // drawing are carried out before the next request is looked at.
    auto& flags = viewer.state.flags;
    if (flags.quitRequested != 0) {
        exitViewer(viewer);
        return;
    }
    if (flags.pendingLabel != 0) {
        // Cleared before the jump, because drawing the target may set a new label that a later
        // clearing would lose. Labels are characters, so "0" is 30h and differs from the 0 that
        // means no label.
        const std::uint8_t label = std::exchange(flags.pendingLabel, 0);
        // The jump overrides a scroll requested earlier; one that the target's own drawing
        // requests survives.
        flags.autoScrollRequest = request::none;
        jumpToLabel(viewer, label);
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
            // Left set, this would send every turn back to the top and no key would be read.
            // Clearing it first also keeps a new request made while the top is drawn.
            flags.autoScrollRequest = request::none;
            goToTop(viewer);
            return;
        default:
            break;
    }
    const auto command = readObeyedKey(viewer);
    if (command.closed()) {
        stopForClosedKeyboard(viewer);
        return;
    }
    carryOutKey(viewer, *command);
}

// A one-line scroll asked for by a command is followed by a full redraw, unless the line it
// brought in took control itself.
void scrollThenRedraw(Viewer& viewer, markup::DrawOutcome (*scroll)(Viewer&)) {
    if (scroll(viewer) == markup::DrawOutcome::Complete) {
        redrawView(viewer);
    }
}

// One transfer, by its kind.
struct TransferCarrier {
    // A reference, so the const operators below can still change the viewer. std::visit needs an
    // overload for every kind of transfer, so a new kind without one does not compile.
    Viewer& viewer;

    void operator()(state::transfer::None) const {}
    void operator()(state::transfer::GoToTop) const { goToTop(viewer); }
    void operator()(state::transfer::ScrollUpThenRedraw) const {
        scrollThenRedraw(viewer, scrollViewUp);
    }
    void operator()(state::transfer::ScrollDownThenRedraw) const {
        scrollThenRedraw(viewer, scrollViewDown);
    }
    void operator()(state::transfer::RunCommandThenTop run) const {
        // If the keyboard closed, the top is not drawn and the screen stays as it stands.
        if (runDocumentCommand(viewer, run.commandPosition)) {
            goToTop(viewer);
        }
    }
    void operator()(state::transfer::Search) const { startTextSearch(viewer); }
    void operator()(state::transfer::Exit) const { exitViewer(viewer); }
};

}  // namespace

// A flat loop takes the place of nested calls: if GoToTop draws a line that records Search, the
// next pass finds it. A transfer still pending when the keyboard closes stays recorded, and
// runMainLoop carries it out first.
void carryOutTransfers(Viewer& viewer) {
    while (state::isPending(viewer.state.transfer) && !viewer.state.stopped()) {
        // Emptied before the visit; clearing afterwards would wipe out a transfer recorded by the
        // drawing it causes.
        const state::Transfer transfer =
            std::exchange(viewer.state.transfer, state::transfer::None{});
        std::visit(TransferCarrier{viewer}, transfer);
    }
}

namespace {

void loopUntilStopped(Viewer& viewer) {
    while (!viewer.state.stopped()) {
        carryOutTransfers(viewer);
        // Checked again because a transfer may have ended the program or met a closed keyboard,
        // and a turn could then still wait for a key.
        if (!viewer.state.stopped()) {
            runMainLoopTurn(viewer);
        }
    }
}

// keyboardClosed decides alone, so it wins if both flags are set; each run clears it first.
RunEnd endOfRun(const Viewer& viewer) {
    return viewer.state.keyboardClosed ? RunEnd::KeyboardClosed : RunEnd::Ended;
}

}  // namespace

RunEnd runViewer(Viewer& viewer) {
    viewer.state.keyboardClosed = false;
    if (startViewer(viewer)) {
        loopUntilStopped(viewer);  // the first screen's drawing may have met a closed keyboard
    }
    return endOfRun(viewer);
}

bool resumeViewer(Viewer& viewer, state::ViewState view) {
    if (!chooseVideoMemory(viewer)) {
        return false;
    }
    readLeadingColour(viewer);  // the new text's, then the view it had
    viewer.state.view = view;
    // Has to come after the view is restored, since it corrects that view: a top line of 500 kept
    // from a longer text lies outside one of 200 lines.
    clampTop(viewer);
    redrawView(viewer);
    return true;
}

RunEnd runMainLoop(Viewer& viewer) {
    viewer.state.keyboardClosed = false;  // keys may come again
    loopUntilStopped(viewer);
    return endOfRun(viewer);
}

// Reached from the Quit key, a quit request and the Exit transfer. The screen is put in order
// before endProgram, and ended then keeps the loops from taking another turn when control returns
// to them.
void exitViewer(Viewer& viewer) {
    viewer.screen.clearWindow(platform::statusRowWindow, platform::attribute::exitStatus);
    viewer.screen.setCursor(viewer.state.screenMode, platform::lastTextRow, 0);
    viewer.machine.endProgram(0);
    viewer.state.ended = true;
}

}  // namespace selfdoc::viewer
