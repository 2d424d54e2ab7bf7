// The machine an export runs the document on: the emulated PC, given the script's keys at
// their ticks, with a clock that runs only as the viewer waits. It keeps every screen the
// clock passes, with the scrolls between them, so that a recording can be played back at the
// pace the document ran.
//
// The document's own waits (a "~/W", or the key after a named command) are told from the
// main loop's wait by the empty key check they make just before. They get Enter after a set
// time; the script's keys go to the viewer's own reading (the main loop, a prompt, the
// auto-scroll's polling), where a reader would press them. The run ends where the main loop
// waits for a key the script does not give, or where it polls for one with the screen still
// (an auto-scroll at the end of the text); a still picture ends at the first wait of the
// document too once the script is used up.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/emulated/emulated_machine.h"

namespace selfdoc::exporting {

// The run has reached its end: a wait for a key the script does not give, or its last tick.
// Thrown from any machine call that moves the clock, through the viewer, which the selfdoc
// program builds with exceptions.
class ShowEnded : public std::exception {};

struct ScrollMove {
    platform::Window window;
    int lines = 0;
    bool up = false;
};

// The screen as it stood from a tick on, and the window scrolls that led to it from the
// screen before.
struct Frame {
    std::uint32_t tick = 0;
    platform::CellScreen screen;
    std::vector<ScrollMove> scrolls;
};

struct ShowSettings {
    std::vector<platform::ScriptedKey> keys;
    std::uint32_t waitAnswer = 0;  // ticks after which a document's wait gets its key
    // A still picture may end at a document's wait once the script is used up; a recording
    // answers it.
    bool stillPicture = false;  // only the current screen is kept
    bool endAtDocumentWaits = false;
    std::uint32_t lastTick = 0;  // the run ends when the clock gets there
    // The most machine calls between two ticks or keys: a document that cycles without
    // waiting fails instead of hanging.
    std::uint64_t callBudget = 20'000'000;
};

class ShowMachine final : public platform::Machine {
  public:
    explicit ShowMachine(ShowSettings settings);

    // The screens so far, the first at tick 0, and the current one last; and the tick the
    // run ended at.
    std::vector<Frame> frames();
    std::uint32_t clock() const { return clock_; }
    bool reachedLastTick() const { return reachedLastTick_; }

    std::uint8_t videoMode() override;
    void setCursor(platform::CursorPosition position) override;
    platform::CursorPosition cursor() override;
    void writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) override;
    void scrollWindowUp(platform::Window window, int lines, std::uint8_t attribute) override;
    void scrollWindowDown(platform::Window window, int lines, std::uint8_t attribute) override;
    void teletype(std::uint8_t character) override;
    void storeVideoWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) override;
    platform::KeyResult<platform::Key> waitKey() override;
    platform::KeyResult<std::optional<platform::Key>> peekKey() override;
    std::uint32_t tickCount() override;
    void idle(platform::WakeCondition until) override;
    void printString(std::span<const std::uint8_t> dollarTerminated) override;
    std::optional<platform::FileHandle> createFile(std::string_view path) override;
    std::optional<platform::FileHandle> openFile(std::string_view path) override;
    std::size_t writeFile(platform::FileHandle handle,
                          std::span<const std::uint8_t> bytes) override;
    bool closeFile(platform::FileHandle handle) override;
    bool runCommand(std::string_view commandText) override;
    void endProgram(int exitCode) override;

  private:
    void count();
    bool keyDue() const { return !script_.empty() && script_.front().dueTick <= clock_; }
    platform::Key takeKey();
    platform::Key answerWait();
    // The clock moves one tick on, the screen it leaves kept.
    void tick();
    void keepScreen();

    // The cells, the cursor, files written and commands named.
    platform::EmulatedMachine emulated_;
    ShowSettings settings_;
    std::deque<platform::ScriptedKey> script_;
    std::vector<Frame> frames_;
    std::vector<ScrollMove> scrolls_;  // since the last frame kept
    std::uint32_t clock_ = 0;
    std::uint64_t calls_ = 0;
    std::uint64_t callsSinceProgress_ = 0;
    std::uint64_t lastEmptyPeek_ = 0;
    bool continueKeyDue_ = false;
    std::uint32_t lastChange_ = 0;  // the tick of the last screen kept
    bool polling_ = false;          // the viewer has idled since it last took a key
    bool reachedLastTick_ = false;
};

}  // namespace selfdoc::exporting
