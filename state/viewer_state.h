// The one viewer state: everything the viewer remembers from start to exit, as plain data.
// The viewer owns it and hands each operation the parts it uses.
#pragma once

#include <array>
#include <cstdint>

#include "image/document_image.h"
#include "image/viewer_texts.h"
#include "state/cycle_guard.h"
#include "state/prompt_field.h"
#include "state/screen_mode.h"
#include "state/transfer.h"

namespace selfdoc::state {

struct ViewState {
    std::int16_t topLine = 0;       // the line shown in text row 1
    std::int16_t columnOffset = 0;  // bytes skipped at the start of every line drawn
};

// Left and Right move columnOffset by a step, within 0 and the widest offset.
inline constexpr std::int16_t columnStep = 20;
inline constexpr std::int16_t widestColumnOffset = 1020;
static_assert(widestColumnOffset % columnStep == 0);

// Requests and switches that embedded commands and keys leave for the main loop.
struct ControlFlags {
    std::uint8_t quitRequested = 0;      // FFh: leave at the next turn
    std::uint8_t pendingLabel = 0;       // a label character "0" to "9", or 0
    std::uint8_t autoScrollRequest = 0;  // see the values below
    std::uint8_t textHidden = 0;         // FFh: characters take their column unwritten
    std::uint8_t keysRestricted = 0;     // 1: only function keys and Esc act
};

// The values of autoScrollRequest.
namespace request {
inline constexpr std::uint8_t none = 0x00;
inline constexpr std::uint8_t forward = 0x01;
inline constexpr std::uint8_t backward = 0xFF;
inline constexpr std::uint8_t restartAtTop = 0xFE;
}  // namespace request

// Row 0 (80 cells drawn, one more kept) and row 24.
using HeaderLine = std::array<std::uint8_t, 81>;
using StatusLine = std::array<std::uint8_t, platform::screenColumns>;

struct ViewerState {
    ViewState view;
    ControlFlags flags;
    ScreenMode screenMode;
    std::uint8_t textAttribute = platform::attribute::initialText;
    HeaderLine headerLine{};
    StatusLine statusLine{};
    PromptField searchString{image::texts::searchCapacity};
    PromptField lineNumberField{image::texts::lineNumberCapacity};
    PromptField fileNameField{image::texts::fileNameCapacity};
    std::uint8_t insertMode = 0;     // shared by every field, kept for the whole run
    std::uint16_t searchLength = 0;  // the length of the last search that started
    Transfer transfer;
    CycleGuard cycleGuard;
    bool ended = false;  // the program has ended; the viewer returns
    // No key can arrive again: the viewer does nothing more and returns, leaving the screen
    // as it stands.
    bool keyboardClosed = false;
    bool stopped() const { return ended || keyboardClosed; }
};

// The state at start-up: the document's header and colour, the fixed status row.
ViewerState initialState(const image::DocumentImage& document);

}  // namespace selfdoc::state
