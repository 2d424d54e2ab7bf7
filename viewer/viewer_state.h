// The one viewer state: everything the viewer remembers from start to exit, held in one
// plain struct that the viewer owns and hands by reference to every operation.
#pragma once

#include <array>
#include <cstdint>

#include "image/document_image.h"
#include "platform/machine.h"
#include "prompts/prompt_field.h"
#include "screen/text_screen.h"

namespace selfdoc::viewer {

struct ViewState {
    std::int16_t topLine = 0;       // the line shown in text row 1
    std::int16_t columnOffset = 0;  // bytes skipped at the start of every line drawn
};

// Requests and switches that embedded commands and keys leave for the main loop.
struct ControlFlags {
    std::uint8_t quitRequested = 0;      // FFh: leave at the next turn
    std::uint8_t pendingLabel = 0;       // a label character "0" to "9", or 0
    std::uint8_t autoScrollRequest = 0;  // see the values below
    std::uint8_t textHidden = 0;         // FFh: characters take their column unwritten
    std::uint8_t keysRestricted = 0;     // 1: only function keys and Esc act
};

namespace request {
inline constexpr std::uint8_t none = 0x00;
inline constexpr std::uint8_t forward = 0x01;
inline constexpr std::uint8_t backward = 0xFF;
inline constexpr std::uint8_t restartAtTop = 0xFE;
}  // namespace request

// Where control goes once a drawing that an embedded command ended has unwound. The main
// loop carries it out; what it draws may record the next one.
enum class Transfer : std::uint8_t {
    None,
    GoToTop,
    ScrollUpThenRedraw,
    ScrollDownThenRedraw,
    RunCommandThenTop,  // the command text follows commandPosition
    Search,             // the search string is in place and topLine advanced
    Exit,
};

// Breaks the cycles a document can make without ever reading a key: every drawing that
// begins since the reader last had a chance to act is remembered by the view it draws, and
// one that would draw a view again is drawn without obeying its transfer and request
// commands, so that the main loop gets to read a key.
//
// The record has a fixed room, the same in every viewer: a drawing that finds it full is
// held back as a repeat would be, so that no chain of drawings goes on without a key.
struct CycleGuard {
    static constexpr std::size_t room = 64;

    // What makes a view new: where it stands and how the drawing begins. The colour and the
    // hidden state are left out: they change no command that a drawing meets.
    struct View {
        std::int16_t topLine = 0;
        std::int16_t columnOffset = 0;
        std::uint8_t kind = 0;
        friend bool operator==(const View&, const View&) = default;
    };

    std::array<View, room> drawnSinceKey{};
    std::size_t drawings = 0;
    bool suppressing = false;
    // Drawings held back since the viewer started. Nothing in the viewer reads it: it lets
    // the author's checks see where a document would have cycled.
    std::uint32_t suppressedDrawings = 0;
};

struct ViewerState {
    ViewState view;
    ControlFlags flags;
    screen::ScreenMode screenMode;
    std::uint8_t textAttribute = image::initialTextAttribute;
    std::array<std::uint8_t, 81> headerLine{};
    std::array<std::uint8_t, 80> statusLine{};
    prompts::PromptField searchString{63};
    prompts::PromptField lineNumberField{4};
    prompts::PromptField fileNameField{64};
    std::uint8_t insertMode = 0;     // shared by every field, kept for the whole run
    std::uint16_t searchLength = 0;  // the length of the last search that started
    Transfer transfer = Transfer::None;
    std::size_t commandPosition = 0;
    CycleGuard cycleGuard;
    bool ended = false;  // the program has ended; the viewer returns
};

// The viewer at work: its machine, its document and its state.
struct Viewer {
    Viewer(platform::Machine& machineIn, const image::DocumentImage& imageIn);
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    platform::Machine& machine;
    const image::DocumentImage& image;
    ViewerState state;
    screen::TextScreen screen;
};

}  // namespace selfdoc::viewer
