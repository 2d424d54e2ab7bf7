// The console machine: the screen painted from the cells before each wait, keys as records,
// idle waits on the input handle until the tick the loop waits for, and DOS's files,
// printers and command interpreter on Windows.
#include "platform/console/console_machine.h"

#include <algorithm>

#include "platform/printer_names.h"
#include "platform/size_notice.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_command.h"

namespace selfdoc::platform::console {
namespace {

// While the notice stands, the size is looked at this often: not every console sends an
// event when its window changes.
constexpr int sizeCheckMs = 250;

}  // namespace

ConsoleMachine::ConsoleMachine(ConsoleOptions options) : options_(std::move(options)) {
    // The program carries the document: T with its name, by any spelling, would replace it.
    if (const auto program = windows::ownProgramPath()) {
        protected_.protectProgram(windows::fileIdentity(*program));
    }
    tooSmall_ = session_.usable() && !bigEnoughForScreen(windowSize());
}

ConsoleMachine::~ConsoleMachine() {
    files_.clear();
    if (session_.usable() && exitCode_ == std::nullopt) {
        session_.giveBack(cells_);
    }
}

std::optional<CursorPosition> ConsoleMachine::windowSize() const {
    return options_.windowSize ? options_.windowSize() : session_.windowSize();
}

// A window that grows large enough again gets the whole screen, also over a command's
// output, which the notice has covered.
void ConsoleMachine::checkWindowSize() {
    const bool small = !bigEnoughForScreen(windowSize());
    if (tooSmall_ && !small) {
        handedOver_ = false;
    }
    tooSmall_ = small;
}

// The notice is written again only when its words change, so that it does not flicker while
// the size is looked at.
void ConsoleMachine::flushScreen() {
    if (!session_.usable()) {
        return;
    }
    checkWindowSize();
    if (tooSmall_) {
        std::string notice;
        for (const std::string& row : sizeNoticeRows(windowSize())) {
            notice += (notice.empty() ? "" : "\r\n") + row;
        }
        if (notice != noticeShown_) {
            session_.showText(notice);
            noticeShown_ = notice;
        }
        return;
    }
    noticeShown_.clear();
    if (!handedOver_) {
        session_.paint(cells_, cells_.cursor());
    }
}

bool ConsoleMachine::awaitInput(int timeoutMs) {
    const int slice =
        tooSmall_ && (timeoutMs < 0 || timeoutMs > sizeCheckMs) ? sizeCheckMs : timeoutMs;
    const bool arrived = session_.awaitInput(slice);
    if (arrived) {
        session_.readKeys(keys_);
    }
    return arrived;
}

// The reader cannot see what a key would do while the notice hides the screen: keys typed
// meanwhile are dropped, but Esc or q leaves. The screen comes back as it was.
bool ConsoleMachine::holdWhileTooSmall() {
    keys_.clear();
    while (session_.usable() && tooSmall_) {
        flushScreen();
        awaitInput(sizeCheckMs);
        while (!keys_.empty()) {
            const Key key = keys_.front();
            keys_.pop_front();
            if (leavesSizeNotice(key)) {
                return false;
            }
        }
        checkWindowSize();
    }
    return true;
}

bool ConsoleMachine::awaitUsableSize() {
    return holdWhileTooSmall();
}

std::uint8_t ConsoleMachine::videoMode() {
    return session_.usable() ? colourTextMode : refusedMode;
}

void ConsoleMachine::teletype(std::uint8_t character) {
    if (cells_.teletype(character)) {
        session_.sound();
    }
}

// The direct path stores into the same cells; there is no retrace to wait for.
void ConsoleMachine::storeVideoWord(std::uint16_t segment, std::uint16_t offset,
                                    std::uint16_t word) {
    if (segment == colourVideoSegment) {
        cells_.storeWord(offset, word);
    }
}

// No key can come again once the console's input has failed or the reader left at the
// small-window notice.
bool ConsoleMachine::keyboardClosed() {
    closed_ = closed_ || !session_.usable() || session_.inputClosed();
    return closed_;
}

KeyResult<Key> ConsoleMachine::waitKey() {
    while (!keyboardClosed()) {
        checkWindowSize();  // a key that comes with a window too small is one the notice meets
        if (tooSmall_ && !holdWhileTooSmall()) {
            closed_ = true;  // the reader left at the notice
            break;
        }
        if (!keys_.empty()) {
            const Key key = keys_.front();
            keys_.pop_front();
            handedOver_ = false;
            return key;
        }
        flushScreen();
        awaitInput(-1);
    }
    return KeyboardClosed{};
}

KeyResult<std::optional<Key>> ConsoleMachine::peekKey() {
    if (keyboardClosed()) {
        return KeyboardClosed{};
    }
    if (keys_.empty() && session_.inputWaiting()) {
        session_.readKeys(keys_);
    }
    if (tooSmall_ || keys_.empty()) {
        return std::optional<Key>{};
    }
    return std::optional<Key>{keys_.front()};
}

// Blocks until new input arrives or the tick the loop waits for is due, also when a key
// already waits: a loop that waits for the clock does not look at the keys, and must not
// spin on them. With the keyboard closed only the tick is waited for.
void ConsoleMachine::idle(WakeCondition until) {
    const int timeoutMs = until.tick ? static_cast<int>(clock_.millisecondsUntil(*until.tick)) : -1;
    if (keyboardClosed()) {
        ConsoleSession::sleep(timeoutMs);
        return;
    }
    flushScreen();
    awaitInput(timeoutMs);
}

void ConsoleMachine::printString(std::span<const std::uint8_t> dollarTerminated) {
    const auto end = std::find(dollarTerminated.begin(), dollarTerminated.end(), '$');
    const std::string text =
        windows::fromCodePage437({reinterpret_cast<const char*>(dollarTerminated.data()),
                                  static_cast<std::size_t>(end - dollarTerminated.begin())});
    if (!session_.usable()) {
        // No console to draw on (the refusal to start): the text goes out as it is.
        ConsoleSession::writeToStandardOutput(text);
    } else if (handedOver_) {
        // A command's output is on the screen: the text goes after it, as it would on DOS.
        session_.writeText(text);
    }
    for (auto byte = dollarTerminated.begin(); byte != end; ++byte) {
        teletype(*byte);
    }
}

FileHandle ConsoleMachine::remember(OpenFile file) {
    files_[nextHandle_] = std::move(file);
    return nextHandle_++;
}

// A file is never written in place: the text goes to a new file beside it that replaces it
// only once complete. The printer names open the printer devices of those names. The
// program's own file is refused, by whatever name it is reached.
std::optional<FileHandle> ConsoleMachine::createFile(std::string_view path) {
    const std::string name = windows::fromCodePage437(path);
    OpenFile file;
    if (isPrinterName(name)) {
        auto printer = windows::openPrinter(name);
        if (!printer) {
            return std::nullopt;
        }
        file.printer = std::move(*printer);
        return remember(std::move(file));
    }
    if (protected_.holds(windows::fileIdentity(name))) {
        return std::nullopt;  // before anything is made beside it
    }
    auto replacement = windows::FileReplacement::start(name);
    if (!replacement) {
        return std::nullopt;
    }
    file.replacement = std::move(*replacement);
    return remember(std::move(file));
}

// Opening without cutting serves DOS's devices; here the same replacement serves both.
std::optional<FileHandle> ConsoleMachine::openFile(std::string_view path) {
    return createFile(path);
}

std::size_t ConsoleMachine::writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) {
    const auto file = files_.find(handle);
    if (file == files_.end()) {
        return 0;
    }
    if (file->second.replacement) {
        return file->second.replacement->write(bytes);
    }
    return windows::writeAll(file->second.printer.get(), bytes);
}

bool ConsoleMachine::closeFile(FileHandle handle) {
    auto file = files_.find(handle);
    if (file == files_.end()) {
        return false;
    }
    const bool completed =
        !file->second.replacement || file->second.replacement->finish().has_value();
    files_.erase(file);
    return completed;
}

// The command writes on the blue screen the viewer has drawn, from where the cursor starts
// it; afterwards nothing is painted over what it wrote until the reader has pressed a key.
bool ConsoleMachine::runCommand(std::string_view commandText) {
    if (!session_.usable()) {
        return false;
    }
    flushScreen();
    session_.lendToCommand(commandStartOn(cells_));
    const bool started = windows::runThroughCommandInterpreter(
        windows::fromCodePage437(commandText), session_.input(), session_.screen());
    session_.takeBackFromCommand();
    keys_.clear();
    handedOver_ = true;
    return started;
}

// The last screen stays in the reader's console, with every mode given back.
void ConsoleMachine::endProgram(int exitCode) {
    exitCode_ = exitCode;
    if (session_.usable()) {
        session_.giveBack(cells_);
    }
}

}  // namespace selfdoc::platform::console
