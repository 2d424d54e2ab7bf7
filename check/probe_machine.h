// The machine the author's checks run a document on: the emulated PC, with a keyboard that
// hands the viewer one key a probe presses, answers the waits a document makes on its own,
// and stops the run where the viewer next waits for the reader in its main loop.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

#include "platform/emulated/emulated_machine.h"

namespace selfdoc::check {

// Thrown through the viewer, which the selfdoc program builds with exceptions: the probe stops
// the run from any machine call, not only from a wait for a key.
// The viewer waits for the reader's next key in its main loop: the probe has its screen.
class ScreenReached : public std::exception {};
// The probe went on longer than its budget allows, with no screen to show for it.
class ProbeStopped : public std::exception {};

struct ProbeBudget {
    std::uint64_t calls = 0;            // machine calls in one probe
    int answeredWaits = 0;              // "~/W" waits answered in one probe
    std::uint32_t autoScrollTicks = 0;  // ticks an auto-scroll may run before a key stops it
};

class ProbeMachine final : public platform::Machine {
  public:
    ProbeMachine();
    // The next probe: the key the reader presses (none at the start), and its budget.
    void startProbe(std::optional<platform::Key> key, const ProbeBudget& budget);
    // Whether the last probe stopped because the document kept making waits: a show that
    // goes on by itself while the reader presses keys, which only Esc leaves.
    bool waitsRanOut() const { return answeredWaits_ > budget_.answeredWaits; }
    // Machine calls of every probe so far.
    std::uint64_t totalCalls() const { return totalCalls_; }
    // Called at every "~/W" wait the probe answers, with the cursor where the drawing stands.
    std::function<void(platform::CursorPosition)> onWaitAnswered;
    // Called whenever a window is blanked (a scroll of 0 lines), as every full redraw begins.
    std::function<void()> onWindowBlanked;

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
    // One tick whatever the loop waits for, as the emulated machine takes it.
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

    // The cursor, files and printed text; a command is only recorded there, never run.
    platform::EmulatedMachine emulated_;
    std::optional<platform::Key> pending_;
    ProbeBudget budget_;
    std::uint64_t calls_ = 0;
    std::uint64_t totalCalls_ = 0;
    std::uint64_t lastEmptyPeek_ = 0;  // the call that last found no key waiting
    bool continueKeyDue_ = false;      // a command has run and its message waits for a key
    int answeredWaits_ = 0;
    std::uint32_t clock_ = 0;
    std::uint32_t autoScrollSince_ = 0;
};

}  // namespace selfdoc::check
