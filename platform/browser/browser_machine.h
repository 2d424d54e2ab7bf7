// The machine of a web page: the PC's screen, keyboard and clock as a page shows and gives
// them, and the DOS services a page can stand in for. Files become downloads, the printer
// devices the print dialog; no command can be started.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser/page.h"
#include "platform/cell_screen.h"
#include "platform/machine.h"
#include "platform/printer_names.h"

namespace selfdoc::platform::browser {

class BrowserMachine final : public Machine {
  public:
    explicit BrowserMachine(Page& page);

    bool ended() const { return ended_; }

    std::uint8_t videoMode() override;
    void setCursor(CursorPosition position) override { cells_.setCursor(position); }
    CursorPosition cursor() override { return cells_.cursor(); }
    void writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) override {
        cells_.writeCharacter(character, attribute, count);
    }
    void scrollWindowUp(Window window, int lines, std::uint8_t attribute) override {
        cells_.scrollUp(window, lines, attribute);
        noteRowsMoved(window, lines, true);
    }
    void scrollWindowDown(Window window, int lines, std::uint8_t attribute) override {
        cells_.scrollDown(window, lines, attribute);
        noteRowsMoved(window, lines, false);
    }
    void teletype(std::uint8_t character) override { cells_.teletype(character); }
    void storeVideoWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) override;
    KeyResult<Key> waitKey() override;
    KeyResult<std::optional<Key>> peekKey() override;
    std::uint32_t tickCount() override;
    void idle(WakeCondition until) override;
    void printString(std::span<const std::uint8_t> dollarTerminated) override;
    std::optional<FileHandle> createFile(std::string_view path) override;
    std::optional<FileHandle> openFile(std::string_view path) override;
    std::size_t writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) override;
    bool closeFile(FileHandle handle) override;
    bool runCommand(std::string_view commandText) override;
    void endProgram(int exitCode) override;

  private:
    struct PendingFile {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };

    void showScreen();
    // A scroll of whole rows moves them on the page too; the rows it opens are drawn anew.
    void noteRowsMoved(Window window, int lines, bool up);
    void resetRowOrigins();
    double tickTime(std::uint64_t tick) const;

    Page& page_;
    CellScreen cells_;
    std::array<std::uint16_t, CellScreen::cellCount> words_{};
    // For each row, the row of the screen shown last that its cells came from, or -1.
    std::array<std::int8_t, screenRows> rowOrigins_{};
    double started_;
    std::map<FileHandle, PendingFile> files_;
    FileHandle nextHandle_ = 1;
    bool ended_ = false;
};

// What a download of the document holds: the bytes as stored (code page 437), or UTF-8 when
// the name ends in ".txt" (in any letter case): then converted as every UTF-8 output is
// (cp437::textUtf8), glyphs for the control bytes and LF line ends.
std::vector<std::uint8_t> downloadBytes(std::string_view name,
                                        std::span<const std::uint8_t> stored);
bool wantsUtf8(std::string_view name);

}  // namespace selfdoc::platform::browser
