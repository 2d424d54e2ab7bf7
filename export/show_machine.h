// The machine an export runs the document on: the emulated PC, given the script's keys at
// their ticks, with a clock that runs only as the viewer waits. Each screen the clock
// passes goes, with the scrolls that led to it, to the frame sink as soon as the next change
// completes it, so that a recording is written as the show runs at the pace the document ran,
// and the machine holds one screen however long the show.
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

// The frame sink takes no more (its file cannot be written, or the export was interrupted);
// thrown the same way.
class ShowAbandoned : public std::exception {};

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

// Where the screens of a recording go, each once it is complete, in order, the first at tick
// 0. False: it takes no more, and the show is abandoned.
class FrameSink {
  public:
    virtual bool take(const Frame& frame) = 0;

  protected:
    FrameSink() = default;
    FrameSink(const FrameSink&) = default;
    FrameSink& operator=(const FrameSink&) = default;
    ~FrameSink() = default;
};

// The most window scrolls a frame carries. More between two changes of the screen (a blank
// window scrolled again and again) are not kept: they only save the cast's painter some
// cells, which it paints anyway.
inline constexpr std::size_t mostScrollsKept = 64;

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
    // sink: where each completed screen goes; none for a still picture, of which only the
    // current screen counts.
    explicit ShowMachine(ShowSettings settings, FrameSink* sink = nullptr);

    // Keeps the screen the run ended on and hands it to the sink; the last frame. Throws
    // ShowAbandoned when the sink takes no more.
    const Frame& finish();
    // The most window scrolls held at once for the frame to come, at most twice
    // mostScrollsKept: the one list of the machine that a show's length could grow.
    std::size_t mostScrollsHeld() const { return mostScrollsHeld_; }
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
    void keepScroll(ScrollMove move);

    // The cells, the cursor, files written and commands named.
    platform::EmulatedMachine emulated_;
    ShowSettings settings_;
    std::deque<platform::ScriptedKey> script_;
    FrameSink* sink_ = nullptr;
    Frame current_;                    // the last screen kept, until a later change completes it
    std::vector<ScrollMove> scrolls_;  // since the last frame kept
    std::size_t mostScrollsHeld_ = 0;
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
