// Walking a document's screens as the author's checks walk them: the viewer on the checks'
// probe machine, one key a probe, with the cells kept so that each screen can be drawn.
#pragma once

#include <memory>
#include <optional>

#include "check/probe_machine.h"
#include "image/document_image.h"
#include "platform/cell_screen.h"
#include "state/viewer_state.h"
#include "viewer/viewer.h"

namespace selfdoc::exporting {

struct WalkedScreen {
    state::ViewerState state;  // as the viewer waits there for the reader's key
    platform::CellScreen screen;
};

// The probe machine with a screen: every video call goes to both.
class CellKeeper final : public platform::Machine {
  public:
    check::ProbeMachine probe;
    platform::CellScreen cells;

    std::uint8_t videoMode() override { return probe.videoMode(); }
    void setCursor(platform::CursorPosition position) override;
    platform::CursorPosition cursor() override { return probe.cursor(); }
    void writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) override;
    void scrollWindowUp(platform::Window window, int lines, std::uint8_t attribute) override;
    void scrollWindowDown(platform::Window window, int lines, std::uint8_t attribute) override;
    void teletype(std::uint8_t character) override;
    void storeVideoWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) override;
    platform::KeyResult<platform::Key> waitKey() override { return probe.waitKey(); }
    platform::KeyResult<std::optional<platform::Key>> peekKey() override { return probe.peekKey(); }
    std::uint32_t tickCount() override { return probe.tickCount(); }
    void idle(platform::WakeCondition until) override { probe.idle(until); }
    void printString(std::span<const std::uint8_t> dollarTerminated) override;
    std::optional<platform::FileHandle> createFile(std::string_view path) override {
        return probe.createFile(path);
    }
    std::optional<platform::FileHandle> openFile(std::string_view path) override {
        return probe.openFile(path);
    }
    std::size_t writeFile(platform::FileHandle handle,
                          std::span<const std::uint8_t> bytes) override {
        return probe.writeFile(handle, bytes);
    }
    bool closeFile(platform::FileHandle handle) override { return probe.closeFile(handle); }
    bool runCommand(std::string_view commandText) override { return probe.runCommand(commandText); }
    void endProgram(int exitCode) override { probe.endProgram(exitCode); }
};

class ScreenWalker {
  public:
    explicit ScreenWalker(const image::DocumentImage& document);
    // The first screen; none when the document ends or runs past its budget before it.
    std::optional<WalkedScreen> start();
    // The screen the key leads to from a screen.
    std::optional<WalkedScreen> press(const WalkedScreen& from, platform::Key key);

  private:
    std::optional<WalkedScreen> probe(const WalkedScreen* from, std::optional<platform::Key> key);

    std::unique_ptr<CellKeeper> machine_;
    viewer::Viewer viewer_;
};

}  // namespace selfdoc::exporting
