// Taking the console and giving it back; the cells written as CHAR_INFO records.
#include "platform/console/console_session.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <string>

#include "platform/console/console_keys.h"
#include "platform/cp437.h"
#include "platform/windows/wide_text.h"

namespace selfdoc::platform::console {
namespace {

// Line input and echo are left out, so a key arrives as its own record without waiting for Enter.
// Processed input keeps Ctrl-C a control event for onControlEvent instead of a key, and window
// input adds records for buffer size changes, which end a wait.
constexpr DWORD viewerInputMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
constexpr WORD plainColours = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

// What the console's control handler needs to give the console back: it runs on a thread of
// its own, so this one record lives at file scope, written before the handler is installed.
struct ConsoleRestore {
    HANDLE input = nullptr;
    HANDLE reader = nullptr;
    DWORD inputMode = 0;
    std::atomic<bool> taken{false};
};
ConsoleRestore restore;

// Called from the control handler's thread as well as from giveBack and the destructor. The atomic
// exchange lets just one caller through for each taking, so the reader's buffer and input mode are
// put back once, whoever comes first.
void giveConsoleBack() {
    if (restore.taken.exchange(false)) {
        SetConsoleActiveScreenBuffer(restore.reader);
        SetConsoleMode(restore.input, restore.inputMode);
    }
}

// Ctrl-C, Ctrl-Break, closing the window, logging off: the console is given back, and the
// default handler then ends the program.
BOOL WINAPI onControlEvent(DWORD) {
    giveConsoleBack();
    return FALSE;
}

// The PC attribute is the console's: the same colour bits, and the blink bit, which a
// console has not, is its bright background.
CHAR_INFO charInfoFor(const Cell& cell) {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(cp437::glyphOf(cell.character));
    // Copying the byte unchanged works because both layouts agree: 0x9F is bright white on blue
    // with the top bit set, which the console draws as bright blue behind the text.
    info.Attributes = cell.attribute;
    return info;
}

std::array<CHAR_INFO, CellScreen::cellCount> recordsOf(const CellScreen& cells) {
    std::array<CHAR_INFO, CellScreen::cellCount> records{};
    for (int row = 0; row < screenRows; ++row) {
        for (int column = 0; column < screenColumns; ++column) {
            // Row by row, the order WriteConsoleOutputW reads: with 80 columns, row 2, column 5
            // lands at index 165.
            records[static_cast<std::size_t>(row * screenColumns + column)] =
                charInfoFor(cells.at(row, column));
        }
    }
    return records;
}

// COORD holds X first, so the arguments swap places. The same helper also builds sizes:
// at(screenRows, screenColumns) is 80 wide and 25 high.
COORD at(int row, int column) {
    return COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)};
}

}  // namespace

// Keys come from the console also when standard input is a file or a pipe, as they come
// from the terminal on Linux.
ConsoleSession::ConsoleSession() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    // GetConsoleMode fails on a file or pipe, so redirected output leaves the session unusable
    // before anything in the console has been changed.
    if (!GetConsoleMode(output, &outputMode)) {
        return;
    }
    if (!GetConsoleMode(input, &inputMode)) {
        // CONIN$ names the console's input even when standard input is redirected. ownInput_ keeps
        // the handle open for the session, while input_ is only a plain copy of it.
        ownInput_ = windows::OwnedHandle(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                     OPEN_EXISTING, 0, nullptr));
        input = ownInput_.get();
        if (!ownInput_.valid() || !GetConsoleMode(input, &inputMode)) {
            return;
        }
    }
    // TRUE makes the buffer's handle inheritable, so that a command started as a child process can
    // write to it.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    screen_ = windows::OwnedHandle(
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherited, CONSOLE_TEXTMODE_BUFFER, nullptr));
    if (!screen_.valid()) {
        return;
    }
    input_ = input;
    reader_ = output;
    savedInputMode_ = inputMode;
    // The record is complete before taken is set and the handler installed; a control event must
    // never find half-filled handles to restore.
    restore.input = input;
    restore.reader = output;
    restore.inputMode = inputMode;
    SetConsoleMode(input_, viewerInputMode);
    SetConsoleActiveScreenBuffer(screen_.get());
    restore.taken = true;
    SetConsoleCtrlHandler(onControlEvent, TRUE);
    usable_ = true;
}

ConsoleSession::~ConsoleSession() {
    if (usable_) {
        // Does nothing if giveBack or the handler has already restored the console. The handler is
        // removed only afterwards, so it covers the session until the end.
        giveConsoleBack();
        SetConsoleCtrlHandler(onControlEvent, FALSE);
    }
}

std::optional<CursorPosition> ConsoleSession::windowSize() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!usable_ || !GetConsoleScreenBufferInfo(reader_, &info)) {
        return std::nullopt;
    }
    // The window's edges are inclusive, hence the added one: Top 0 and Bottom 24 make 25 rows.
    return CursorPosition{info.srWindow.Bottom - info.srWindow.Top + 1,
                          info.srWindow.Right - info.srWindow.Left + 1};
}

void ConsoleSession::paint(const CellScreen& cells, CursorPosition cursor) {
    const auto records = recordsOf(cells);
    // Inclusive corners again, so the last column and row are one less than the counts. The call
    // writes the area it really used back into region, which therefore cannot be const.
    SMALL_RECT region{0, 0, screenColumns - 1, screenRows - 1};
    WriteConsoleOutputW(screen_.get(), records.data(), at(screenRows, screenColumns), at(0, 0),
                        &region);
    SetConsoleCursorPosition(screen_.get(), at(cursor.row, cursor.column));
}

void ConsoleSession::showText(std::string_view text) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen_.get(), &info);
    // The whole buffer is blanked, not just 80x25, since it may be larger: 120 by 30 gives 3600
    // cells. The fills run on from one row into the next.
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(screen_.get(), L' ', cells, at(0, 0), &done);
    FillConsoleOutputAttribute(screen_.get(), plainColours, cells, at(0, 0), &done);
    // The fill colours only existing cells; text written later takes the buffer's current
    // attribute, which has to be set separately.
    SetConsoleTextAttribute(screen_.get(), plainColours);
    SetConsoleCursorPosition(screen_.get(), at(0, 0));
    writeText(text);
}

void ConsoleSession::writeText(std::string_view text) {
    const std::wstring wide = windows::toWide(text);
    DWORD written = 0;
    WriteConsoleW(screen_.get(), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

void ConsoleSession::writeToStandardOutput(std::string_view text) {
    windows::writeAll(GetStdHandle(STD_OUTPUT_HANDLE),
                      {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void ConsoleSession::sound() {
    MessageBeep(0xFFFFFFFF);
}

bool ConsoleSession::awaitInput(int timeoutMs) {
    const DWORD wait = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
    // The handle stays signalled while records are unread, so a caller that does not read them
    // would return at once from its next wait. A failed wait also counts as no input.
    return WaitForSingleObject(input_, wait) == WAIT_OBJECT_0;
}

bool ConsoleSession::inputWaiting() const {
    DWORD count = 0;
    return GetNumberOfConsoleInputEvents(input_, &count) && count > 0;
}

void ConsoleSession::readKeys(std::deque<Key>& keys) {
    // ReadConsoleInputW blocks on an empty queue, so the count is checked before each batch of up
    // to 64 records.
    while (!inputClosed_ && inputWaiting()) {
        std::array<INPUT_RECORD, 64> records{};
        DWORD count = 0;
        if (!ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()),
                               &count) ||
            count == 0) {
            inputClosed_ = true;  // no key can come again
            return;
        }
        for (DWORD i = 0; i < count; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType != KEY_EVENT) {
                continue;
            }
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            const ConsoleKey pressed{key.bKeyDown != 0, key.wVirtualKeyCode, key.wVirtualScanCode,
                                     static_cast<char16_t>(key.uChar.UnicodeChar),
                                     key.dwControlKeyState};
            if (const auto pc = pcKeyFor(pressed)) {
                // A held key can come as one record with a repeat count: 3 queues the key three
                // times, and a count of 0 still queues it once.
                keys.insert(keys.end(), std::max<WORD>(key.wRepeatCount, 1), *pc);
            }
        }
    }
}

void ConsoleSession::sleep(int timeoutMs) {
    if (timeoutMs >= 0) {
        Sleep(static_cast<DWORD>(timeoutMs));
    }
}

// The private buffer stays active, so the command's output appears over the viewer's last screen.
// Must be paired with takeBackFromCommand, or keys would go on arriving under the reader's own
// input mode.
void ConsoleSession::lendToCommand(const CommandStart& start) {
    SetConsoleMode(input_, savedInputMode_);
    SetConsoleTextAttribute(screen_.get(), start.attribute);
    SetConsoleCursorPosition(screen_.get(), at(start.cursor.row, start.cursor.column));
}

void ConsoleSession::takeBackFromCommand() {
    SetConsoleMode(input_, viewerInputMode);
    // Keys typed while the command ran and left unread by it are dropped, so they do not act on
    // the viewer.
    FlushConsoleInputBuffer(input_);
}

void ConsoleSession::giveBack(const CellScreen& cells) {
    // A second call must not copy the screen again over whatever the reader's buffer holds by
    // then. usable_ stays true, because the destructor still has to remove the handler.
    if (!usable_ || givenBack_) {
        return;
    }
    givenBack_ = true;
    giveConsoleBack();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(reader_, &info)) {
        return;
    }
    // The reader's window may be scrolled down in a long buffer: with Top at 100 the screen goes
    // to rows 100 to 124, and the cursor is offset likewise.
    const int top = info.srWindow.Top;
    const auto records = recordsOf(cells);
    SMALL_RECT region{0, static_cast<SHORT>(top), screenColumns - 1,
                      static_cast<SHORT>(top + screenRows - 1)};
    WriteConsoleOutputW(reader_, records.data(), at(screenRows, screenColumns), at(0, 0), &region);
    SetConsoleCursorPosition(reader_, at(top + restingPlace.row, restingPlace.column));
}

}  // namespace selfdoc::platform::console
