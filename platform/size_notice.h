// What a window too small for the screen shows instead: what size is needed, and how to
// leave. One notice for every moment the window is too small, at start and while reading,
// worded once for every machine that has a window (the terminal, the Windows console).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "platform/text_mode.h"

namespace selfdoc::platform {

// The notice's rows laid out in a window of the size given (rows and columns; unknown when
// the terminal does not say): words wrapped at its width, cut at its height, so that the
// first words always show and nothing makes the terminal scroll. The last row stops short of
// the last column, where a character would scroll the window on many terminals.
std::vector<std::string> sizeNoticeRows(const std::optional<CursorPosition>& size);

inline bool bigEnoughForScreen(const std::optional<CursorPosition>& size) {
    return size && size->row >= screenRows && size->column >= screenColumns;
}

// The keys that leave at the notice, as they would leave the viewer: Esc and q.
inline bool leavesSizeNotice(const Key& key) {
    return key.scanCode == scan::escape || key.character == 'q' || key.character == 'Q';
}

}  // namespace selfdoc::platform
