// A PC emulated in memory, for tests: the 80x25 screen, a video mode the test chooses, a
// script of keys each due at a virtual tick, a virtual clock that only idle and key waits
// move, and records of everything printed, written and run. It does nothing else.
//
// The run ends when a key is asked for and the script has none left (KeyboardClosed), or
// when the clock passes the stop tick the test set (ClockStopped, thrown from idle: the
// viewer's waits for the clock read no key that could end them). A run that goes on for more
// machine calls than its budget allows without taking a key fails (CallBudgetExceeded): a document
// that cycles for ever makes the test fail with a message instead of hanging.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/machine.h"

namespace selfdoc::platform {

struct ScriptedKey {
    Key key;
    std::uint32_t dueTick = 0;  // the key is waiting from this tick on
};

struct EmulatedFile {
    std::vector<std::uint8_t> bytes;
    bool canCreate = true;  // false: create fails, as for a read-only file
    bool canOpen = true;
    // Failures a test injects: the bytes that fit before the disk is full (none: no limit),
    // and a close that reports the file not completed.
    std::optional<std::size_t> room;
    bool closeFails = false;
    // The file the document was read from, or the running program: the host machines refuse
    // to create or open it for T by any name, and so does this one.
    bool isProtected = false;
};

// The screen work the viewer asked for since the journal was last cleared.
struct VideoJournal {
    int windowsBlanked = 0;  // window scrolls by 0 lines
    int scrollsUp = 0;
    int scrollsDown = 0;
    std::array<int, screenRows> cellWritesPerRow{};

    bool empty() const;
};

// Thrown when a run goes on for more machine calls after its key script ran out than the
// budget allows: the viewer is locked in a cycle that reads no key.
class CallBudgetExceeded : public std::runtime_error {
  public:
    explicit CallBudgetExceeded(std::uint64_t calls)
        : std::runtime_error("the run made " + std::to_string(calls) +
                             " machine calls without reading a key: the viewer cycles") {}
};

// Thrown by idle once the clock has passed the stop tick; whoever runs the viewer catches it.
class ClockStopped : public std::runtime_error {
  public:
    ClockStopped() : std::runtime_error("the clock passed the stop tick") {}
};

class EmulatedMachine final : public Machine {
  public:
    explicit EmulatedMachine(std::uint8_t mode = 3) : mode_(mode) {}

    // Set-up by the test.
    void setVideoMode(std::uint8_t mode) { mode_ = mode; }
    void addKeys(const std::vector<ScriptedKey>& keys);
    void setClock(std::uint32_t tick) { clock_ = tick; }
    void setStopTick(std::uint32_t tick) { stopTick_ = tick; }
    void setFile(const std::string& path, EmulatedFile file) { files_[path] = std::move(file); }
    void refuseCommands() { commandsStart_ = false; }
    // The most machine calls a run may make once its script has run out.
    void setCallBudgetAfterScript(std::uint64_t calls) { budgetAfterScript_ = calls; }
    // The most machine calls between two keys taken; none for no limit (a benchmark that
    // redraws without keys).
    static constexpr std::uint64_t defaultCallBudgetBetweenKeys = 20'000'000;
    void setCallBudgetBetweenKeys(std::optional<std::uint64_t> calls) {
        budgetBetweenKeys_ = calls;
    }

    // What the run left.
    const CellScreen& screen() const { return screen_; }
    std::uint32_t clock() const { return clock_; }
    std::size_t keysLeft() const { return script_.size(); }
    const std::string& printed() const { return printed_; }
    int bells() const { return bells_; }
    const std::vector<std::string>& commandsRun() const { return commandsRun_; }
    const std::map<std::string, EmulatedFile>& files() const { return files_; }
    std::optional<int> exitCode() const { return exitCode_; }
    const VideoJournal& journal() const { return journal_; }
    void clearJournal() { journal_ = {}; }
    // Every machine call counts; fuzzers bound a run with it.
    std::uint64_t calls() const { return calls_; }
    // Calls that named a place off the 80x25 screen.
    int offScreenCalls() const { return offScreenCalls_; }

    std::uint8_t videoMode() override;
    void setCursor(CursorPosition position) override;
    CursorPosition cursor() override;
    void writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) override;
    void scrollWindowUp(Window window, int lines, std::uint8_t attribute) override;
    void scrollWindowDown(Window window, int lines, std::uint8_t attribute) override;
    void teletype(std::uint8_t character) override;
    void storeVideoWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) override;
    KeyResult<Key> waitKey() override;
    KeyResult<std::optional<Key>> peekKey() override;
    std::uint32_t tickCount() override;
    // One tick whatever the loop waits for: scripts count the ticks of every round.
    void idle(WakeCondition until) override;
    void printString(std::span<const std::uint8_t> dollarTerminated) override;
    std::optional<FileHandle> createFile(std::string_view path) override;
    std::optional<FileHandle> openFile(std::string_view path) override;
    std::size_t writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) override;
    bool closeFile(FileHandle handle) override;
    bool runCommand(std::string_view commandText) override;
    void endProgram(int exitCode) override;

  private:
    void count();
    void checkOnScreen(int row, int column);
    bool pastStop() const { return stopTick_ && clock_ > *stopTick_; }
    std::uint16_t shownSegment() const { return videoSegmentOf(mode_); }

    std::uint8_t mode_;
    CellScreen screen_;
    std::deque<ScriptedKey> script_;
    std::uint32_t clock_ = 0;
    std::optional<std::uint32_t> stopTick_;
    std::string printed_;
    int bells_ = 0;
    std::map<std::string, EmulatedFile> files_;
    struct OpenFile {
        std::string path;
        std::size_t position = 0;
    };
    std::map<FileHandle, OpenFile> openFiles_;
    FileHandle nextHandle_ = 5;
    std::vector<std::string> commandsRun_;
    bool commandsStart_ = true;
    std::optional<int> exitCode_;
    std::uint64_t calls_ = 0;
    std::optional<std::uint64_t> budgetAfterScript_;
    std::optional<std::uint64_t> budgetBetweenKeys_ = defaultCallBudgetBetweenKeys;
    std::uint64_t lastKeyAt_ = 0;  // the call that took the last key
    std::optional<std::uint64_t> scriptRanOutAt_;
    int offScreenCalls_ = 0;
    VideoJournal journal_;
};

}  // namespace selfdoc::platform
