// The browser machine: the cell array and cursor kept here and shown whenever the viewer is
// about to wait, keys and time from the page, files and printers as the page can offer them.
#include "platform/browser/browser_machine.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"
#include "platform/tick_clock.h"

namespace selfdoc::platform::browser {
namespace {

std::string upperCase(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

}  // namespace

bool wantsUtf8(std::string_view name) {
    return name.size() >= 4 && upperCase(name.substr(name.size() - 4)) == ".TXT";
}

std::vector<std::uint8_t> downloadBytes(std::string_view name,
                                        std::span<const std::uint8_t> stored) {
    if (!wantsUtf8(name)) {
        return {stored.begin(), stored.end()};
    }
    const std::string text = cp437::textUtf8(stored);
    return {text.begin(), text.end()};
}

BrowserMachine::BrowserMachine(Page& page) : page_(page), started_(page.now()) {
    resetRowOrigins();
}

void BrowserMachine::resetRowOrigins() {
    for (int row = 0; row < screenRows; ++row) {
        rowOrigins_[static_cast<std::size_t>(row)] = static_cast<std::int8_t>(row);
    }
}

// Only a window as wide as the screen moves whole rows; a narrower one, or one blanked whole,
// changes cells in rows that stay where they are.
void BrowserMachine::noteRowsMoved(Window window, int lines, bool up) {
    const int top = std::max(window.top, 0);
    const int bottom = std::min(window.bottom, screenRows - 1);
    const bool wholeRows = window.left <= 0 && window.right >= screenColumns - 1;
    if (!wholeRows || lines <= 0 || lines > bottom - top) {
        return;
    }
    auto origin = [this](int row) -> std::int8_t& {
        return rowOrigins_[static_cast<std::size_t>(row)];
    };
    if (up) {
        for (int row = top; row <= bottom; ++row) {
            origin(row) = row + lines <= bottom ? origin(row + lines) : std::int8_t{-1};
        }
    } else {
        for (int row = bottom; row >= top; --row) {
            origin(row) = row - lines >= top ? origin(row - lines) : std::int8_t{-1};
        }
    }
}

std::uint8_t BrowserMachine::videoMode() {
    return colourTextMode;
}

void BrowserMachine::storeVideoWord(std::uint16_t segment, std::uint16_t offset,
                                    std::uint16_t word) {
    if (segment == colourVideoSegment) {
        cells_.storeWord(offset, word);
    }
}

void BrowserMachine::showScreen() {
    std::size_t index = 0;
    for (int row = 0; row < screenRows; ++row) {
        for (int column = 0; column < screenColumns; ++column) {
            const Cell& cell = cells_.at(row, column);
            words_[index++] = static_cast<std::uint16_t>(cell.character | (cell.attribute << 8));
        }
    }
    page_.show(words_, cells_.cursor(), rowOrigins_);
    resetRowOrigins();
}

KeyResult<Key> BrowserMachine::waitKey() {
    showScreen();
    return page_.waitKey();
}

KeyResult<std::optional<Key>> BrowserMachine::peekKey() {
    return page_.peekKey();
}

std::uint32_t BrowserMachine::tickCount() {
    const double elapsed = std::max(0.0, page_.now() - started_);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(elapsed / millisecondsPerTick));
}

double BrowserMachine::tickTime(std::uint64_t tick) const {
    return started_ + static_cast<double>(tick) * millisecondsPerTick;
}

// Sleeps until the tick the loop waits for is due, or a new key arrives; a loop that waits
// for a key alone sleeps until one comes. A tick already reached (the count wraps as the
// BIOS count does) ends the wait at once.
void BrowserMachine::idle(WakeCondition until) {
    showScreen();
    if (!until.tick) {
        page_.sleepUntil(std::nullopt);
        return;
    }
    const std::uint32_t now = tickCount();
    const auto ahead = ticksAhead(now, *until.tick);
    if (!ahead) {
        return;
    }
    page_.sleepUntil(tickTime(std::uint64_t{now} + *ahead));
}

void BrowserMachine::printString(std::span<const std::uint8_t> dollarTerminated) {
    for (const std::uint8_t byte : dollarTerminated) {
        if (byte == '$') {
            return;
        }
        cells_.teletype(byte);
    }
}

std::optional<FileHandle> BrowserMachine::createFile(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    const FileHandle handle = nextHandle_++;
    files_[handle] = PendingFile{std::string(path), {}};
    return handle;
}

// A page has no files to open: a document always goes out as a new download.
std::optional<FileHandle> BrowserMachine::openFile(std::string_view path) {
    return createFile(path);
}

std::size_t BrowserMachine::writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) {
    const auto file = files_.find(handle);
    if (file == files_.end()) {
        return 0;
    }
    file->second.bytes.insert(file->second.bytes.end(), bytes.begin(), bytes.end());
    return bytes.size();
}

// The page takes every download and print job it is handed; what the browser then does
// with them (a folder it cannot write, a cancelled dialog) the page is not told.
bool BrowserMachine::closeFile(FileHandle handle) {
    const auto file = files_.find(handle);
    if (file == files_.end()) {
        return false;
    }
    const PendingFile pending = std::move(file->second);
    files_.erase(file);
    if (isPrinterName(pending.name)) {
        page_.print(cp437::textUtf8(pending.bytes));
        return true;
    }
    const char* description = wantsUtf8(pending.name)
                                  ? "the document converted to UTF-8 (the name ends in .txt)"
                                  : "the document as stored, in code page 437";
    page_.offerDownload(pending.name, downloadBytes(pending.name, pending.bytes), description);
    return true;
}

// A page starts no programs. The viewer's start-up does not let the document ask (it names
// the command on the screen instead), so this is only the machine's honest answer.
bool BrowserMachine::runCommand(std::string_view /*commandText*/) {
    return false;
}

void BrowserMachine::endProgram(int /*exitCode*/) {
    ended_ = true;
    showScreen();
    page_.showEnded();
}

}  // namespace selfdoc::platform::browser
