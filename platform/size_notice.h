// The notice a machine shows in place of the screen while its window is smaller than 80x25,
// the same words on every machine that has a window.
#pragma once

#include <optional>
#include <string>

#include "platform/text_mode.h"

namespace selfdoc::platform {

// What the window needs and, where its size is known (rows and columns), what it has; before
// the viewer starts, also how to leave instead. Lines end in CR LF.
std::string sizeNotice(const std::optional<CursorPosition>& size, bool offerLeaving);

inline bool bigEnoughForScreen(const std::optional<CursorPosition>& size) {
    return size && size->row >= screenRows && size->column >= screenColumns;
}

}  // namespace selfdoc::platform
