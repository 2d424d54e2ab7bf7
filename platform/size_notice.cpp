#include "platform/size_notice.h"

namespace selfdoc::platform {

std::string sizeNotice(const std::optional<CursorPosition>& size, bool offerLeaving) {
    std::string notice = "selfdoc needs a window of at least 80x25";
    if (size) {
        notice += "; this one is " + std::to_string(size->column) + "x" + std::to_string(size->row);
    }
    notice += offerLeaving ? ".\r\nMake it larger, or press Esc or q to leave." : ".";
    return notice;
}

}  // namespace selfdoc::platform
