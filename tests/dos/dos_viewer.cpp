// Running the packed DOS viewer for a scenario, and its state at the layout's fixed places.
#include "dos/dos_viewer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "image/legacy_layout.h"
#include "image/legacy_places.h"

namespace selfdoc::testing::dos {
namespace {

// Segment offsets of the viewer's state in the layout.
namespace at {
// The layout's places reduced to 16-bit segment offsets at compile time, in the form that
// DosMachine's byteAt and wordAt take.
constexpr std::uint16_t videoSegment = image::legacy::inSegment(image::legacy::at::videoSegment);
constexpr std::uint16_t cellOffset = image::legacy::inSegment(image::legacy::at::cellOffset);
constexpr std::uint16_t autoScrollRequest =
    image::legacy::inSegment(image::legacy::at::autoScrollRequest);
constexpr std::uint16_t quitRequested = image::legacy::inSegment(image::legacy::at::quitRequested);
constexpr std::uint16_t textHidden = image::legacy::inSegment(image::legacy::at::textHidden);
constexpr std::uint16_t pendingLabel = image::legacy::inSegment(image::legacy::at::pendingLabel);
constexpr std::uint16_t keysRestricted =
    image::legacy::inSegment(image::legacy::at::keysRestricted);
constexpr std::uint16_t directVideo = image::legacy::inSegment(image::legacy::at::directVideo);
constexpr std::uint16_t fileNameField = image::legacy::inSegment(image::legacy::at::fileNameField);
constexpr std::uint16_t textAttribute = image::legacy::inSegment(image::legacy::at::textAttribute);
constexpr std::uint16_t statusLine = image::legacy::inSegment(image::legacy::at::statusLine);
constexpr std::uint16_t headerLine = image::legacy::inSegment(image::legacy::at::headerLine);
constexpr std::uint16_t searchLength = image::legacy::inSegment(image::legacy::at::searchLength);
constexpr std::uint16_t searchString = image::legacy::inSegment(image::legacy::at::searchString);
constexpr std::uint16_t lineNumberField =
    image::legacy::inSegment(image::legacy::at::lineNumberField);
constexpr std::uint16_t topLine = image::legacy::inSegment(image::legacy::at::topLine);
constexpr std::uint16_t columnOffset = image::legacy::inSegment(image::legacy::at::columnOffset);
}  // namespace at

// A call into the program returns to offset 0 of the prefix, where nothing of it runs.
constexpr std::uint16_t returnMark = 0x0000;

// Copies capacity + 1 cells, starting one byte after the place; the byte at the place itself is
// not touched. The capacity comes from the receiving field, so that must be set up before the
// read.
void readField(const DosMachine& dos, std::uint16_t place, state::PromptField& field) {
    const auto cells = dos.bytesAt(static_cast<std::uint16_t>(place + 1), field.capacity + 1U);
    std::copy(cells.begin(), cells.end(), field.cells.begin());
}

// The counterpart of readField, with the same one-byte offset and length, so a field that is read
// and written back lands where it was.
void writeField(DosMachine& dos, std::uint16_t place, const state::PromptField& field) {
    dos.setBytes(static_cast<std::uint16_t>(place + 1),
                 std::span(field.cells.data(), field.capacity + 1U));
}

}  // namespace

// Goes through the map line by line and keeps the five labels the runner uses. A line that does
// not have the expected form is skipped, and a label that appears twice keeps its last value.
ViewerSymbols readViewerSymbols(const std::string& mapPath) {
    ViewerSymbols symbols;
    std::ifstream map(mapPath);
    std::string line;
    while (std::getline(map, line)) {
        // Labels of a section: "Real Virtual Name"; places of the absolute run-time data and
        // constants: "Value Name".
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) {
            words.push_back(word);
        }
        if (words.size() != 2 && words.size() != 3) {
            continue;
        }
        // The value is the last word but one in both forms, so lines of two and of three words
        // need no separate handling.
        const std::string& virtualPlace = words[words.size() - 2];
        const std::string& name = words.back();
        char* end = nullptr;
        const unsigned long value = std::strtoul(virtualPlace.c_str(), &end, 16);
        // Rejects a word without hexadecimal digits, one with anything behind them, and a value
        // that does not fit a segment offset. The column heading "Real Virtual Name" has three
        // words too, and drops out here because "Virtual" is no number.
        if (end == virtualPlace.c_str() || *end != '\0' || value > 0xFFFF) {
            continue;
        }
        const auto place = static_cast<std::uint16_t>(value);
        if (name == "mainLoop") {
            symbols.mainLoop = place;
        } else if (name == "redrawView") {
            symbols.redrawView = place;
        } else if (name == "readerCanAct") {
            symbols.readerCanAct = place;
        } else if (name == "insertMode") {
            symbols.insertMode = place;
        } else if (name == "runTimeDataEnd") {
            symbols.runTimeDataEnd = place;
        }
    }
    return symbols;
}

std::string builtViewerMapPath() {
    // The environment variable is looked up when the tests run and goes before the path fixed at
    // build time.
    const char* chosen = std::getenv("SELFDOC_DOS_VIEWER_MAP");
    return chosen != nullptr ? chosen : SELFDOC_DOS_VIEWER_MAP_PATH;
}

const ViewerSymbols& builtViewerSymbols() {
    // Read once, on the first call, and shared by all viewers from then on; changing the
    // environment variable later in the same process has no effect.
    static const ViewerSymbols symbols = readViewerSymbols(builtViewerMapPath());
    return symbols;
}

DosViewer::DosViewer(platform::EmulatedMachine& machine, const image::DocumentImage& document,
                     DosOptions options)
    : file_(image::writeLegacyImage(document)),
      dos_(std::make_unique<DosMachine>(machine, file_, std::move(options))),
      symbols_(builtViewerSymbols()) {}

// Runs the program until it stops and accepts only an end or a wait for keys. Even then it throws
// if the stack reached the run-time data or an instruction newer than the 8086 ran, since neither
// need show in the result on the emulated PC.
void DosViewer::runChecked(const char* what) {
    const Stop stop = dos_->run();
    if (stop == Stop::BudgetSpent || stop == Stop::Fault) {
        throw std::runtime_error(std::string("the DOS viewer, ") + what + ": " + nameOf(stop) +
                                 ": " + dos_->problem());
    }
    const std::uint16_t lowestStack = dos_->counters().lowestStack;
    // The check needs the map's label and is left out without it. The stack may come down to the
    // end of the data but not below: with data ending at 9000h, a lowest stack of 9000h passes and
    // 8FFEh throws.
    if (symbols_.runTimeDataEnd && lowestStack < *symbols_.runTimeDataEnd) {
        throw std::runtime_error("the DOS viewer's stack ran down to " +
                                 std::to_string(lowestStack) + ", into its run-time data");
    }
    if (!dos_->newerInstructions().empty()) {
        throw std::runtime_error("the DOS viewer ran an instruction the 8086 lacks: " +
                                 dos_->newerInstructions().front());
    }
}

void DosViewer::start() {
    // Set before the run, so a start that throws still counts as started and a later resume does
    // not begin the program again.
    started_ = true;
    runChecked("from its start");
}

// The first call acts as start, and a call after the program has ended does nothing, so a scenario
// can call it for each batch of keys without asking for the state first.
void DosViewer::resume() {
    if (!started_) {
        start();
        return;
    }
    if (dos_->ended()) {
        return;
    }
    // The main loop sets its own stack: a wait that stopped anywhere is left behind, as the
    // C++ viewer's is when the keys run out.
    if (symbols_.mainLoop) {
        dos_->setInstructionPointer(*symbols_.mainLoop);
    }
    runChecked("resumed");
}

bool DosViewer::canShowViews() const {
    return symbols_.redrawView && symbols_.readerCanAct;
}

// A near call from where the program stopped; it comes back with every register as it was,
// so that the stopped key wait runs again on the next resume. A routine that ends at a key
// wait of its own (a drawing that a command abandoned) is left standing there.
void DosViewer::callRoutine(std::uint16_t routine) {
    const Registers saved = dos_->registers();
    // Makes room for the return address, as a near CALL would: SP FFF0h becomes FFEEh. The
    // routine's RET then pops the mark into IP and the run stops there.
    const auto sp = static_cast<std::uint16_t>(dos_->stackPointer() - 2);
    dos_->setStackPointer(sp);
    dos_->setWord(sp, returnMark);
    dos_->setInstructionPointer(routine);
    dos_->stopAt(returnMark);
    const Stop stop = dos_->run();
    // Taken away before the result is looked at, so that it is gone on every path and cannot stop
    // a later run.
    dos_->stopAt(std::nullopt);
    if (stop == Stop::AtMark) {
        // Brings back IP and SP along with the rest, which also drops the pushed return address.
        // Memory is not restored: what the routine changed there is the purpose of the call.
        dos_->setRegisters(saved);
        return;
    }
    // The stops that remain, a key wait inside the routine or the program's end, keep the
    // registers as they are. The next resume then leaves such a wait by jumping to the main loop,
    // if the map names it.
    if (stop == Stop::BudgetSpent || stop == Stop::Fault) {
        throw std::runtime_error(std::string("the DOS viewer, showing a view: ") + nameOf(stop) +
                                 ": " + dos_->problem());
    }
}

void DosViewer::showView(state::ViewState view) {
    // Both labels are checked before anything is called or written, so a refused call leaves the
    // program as it was.
    if (!canShowViews()) {
        throw std::logic_error("the DOS viewer's map names no redrawView or readerCanAct");
    }
    if (!started_) {
        throw std::logic_error("showView before the DOS viewer has started");
    }
    // Has to come before the redraw, which would otherwise still meet the cycle guard's old
    // record. The new view is stored between the two calls and stays, because callRoutine puts
    // back registers only.
    callRoutine(*symbols_.readerCanAct);
    dos_->setWord(at::topLine, static_cast<std::uint16_t>(view.topLine));
    dos_->setWord(at::columnOffset, static_cast<std::uint16_t>(view.columnOffset));
    callRoutine(*symbols_.redrawView);
}

void DosViewer::readState(state::ViewerState& state) const {
    const DosMachine& dos = *dos_;
    // The words are signed: FFFFh in memory becomes -1 here, and the cast to 16 bits in writeState
    // turns it back into FFFFh.
    state.view.topLine = static_cast<std::int16_t>(dos.wordAt(at::topLine));
    state.view.columnOffset = static_cast<std::int16_t>(dos.wordAt(at::columnOffset));
    state.flags.autoScrollRequest = dos.byteAt(at::autoScrollRequest);
    state.flags.quitRequested = dos.byteAt(at::quitRequested);
    state.flags.textHidden = dos.byteAt(at::textHidden);
    state.flags.pendingLabel = dos.byteAt(at::pendingLabel);
    state.flags.keysRestricted = dos.byteAt(at::keysRestricted);
    state.screenMode.directVideo = dos.byteAt(at::directVideo);
    state.screenMode.videoSegment = dos.wordAt(at::videoSegment);
    state.screenMode.cellOffset = dos.wordAt(at::cellOffset);
    state.textAttribute = dos.byteAt(at::textAttribute);
    // The length comes from the receiving line, so the copy fills it exactly.
    const auto header = dos.bytesAt(at::headerLine, state.headerLine.size());
    std::copy(header.begin(), header.end(), state.headerLine.begin());
    const auto status = dos.bytesAt(at::statusLine, state.statusLine.size());
    std::copy(status.begin(), status.end(), state.statusLine.begin());
    state.searchLength = dos.wordAt(at::searchLength);
    readField(dos, at::searchString, state.searchString);
    readField(dos, at::lineNumberField, state.lineNumberField);
    readField(dos, at::fileNameField, state.fileNameField);
    // The place of this flag is known only from the map. Without the label the caller's value
    // stays, so the state should hold a sensible one before the call.
    if (symbols_.insertMode) {
        state.insertMode = dos.byteAt(*symbols_.insertMode);
    }
    state.ended = dos.ended();
}

// Stores what readState reads, with two exceptions: the video segment stays the one the program
// holds, and whether the program has ended is not something memory can set. It runs no code, so
// the screen does not change until the program next draws.
void DosViewer::writeState(const state::ViewerState& state) {
    DosMachine& dos = *dos_;
    dos.setWord(at::topLine, static_cast<std::uint16_t>(state.view.topLine));
    dos.setWord(at::columnOffset, static_cast<std::uint16_t>(state.view.columnOffset));
    dos.setByte(at::autoScrollRequest, state.flags.autoScrollRequest);
    dos.setByte(at::quitRequested, state.flags.quitRequested);
    dos.setByte(at::textHidden, state.flags.textHidden);
    dos.setByte(at::pendingLabel, state.flags.pendingLabel);
    dos.setByte(at::keysRestricted, state.flags.keysRestricted);
    dos.setByte(at::directVideo, state.screenMode.directVideo);
    dos.setWord(at::cellOffset, state.screenMode.cellOffset);
    dos.setByte(at::textAttribute, state.textAttribute);
    // The whole line is stored, so its size in the state must match the room the layout gives it;
    // a longer one would run over what follows.
    dos.setBytes(at::headerLine, state.headerLine);
    dos.setBytes(at::statusLine, state.statusLine);
    dos.setWord(at::searchLength, state.searchLength);
    writeField(dos, at::searchString, state.searchString);
    writeField(dos, at::lineNumberField, state.lineNumberField);
    writeField(dos, at::fileNameField, state.fileNameField);
    // The same condition as in readState: without the label there is no known place to write to.
    if (symbols_.insertMode) {
        dos.setByte(*symbols_.insertMode, state.insertMode);
    }
}

}  // namespace selfdoc::testing::dos
