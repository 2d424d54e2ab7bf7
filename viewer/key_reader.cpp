#include "viewer/key_reader.h"

#include <algorithm>

#include "image/viewer_texts.h"
#include "platform/scan_codes.h"

namespace selfdoc::viewer {

KeyCommand readKey(Viewer& viewer) {
    const auto& table = image::texts::scanCodeTable;
    while (true) {
        const platform::Key key = viewer.machine.waitKey();
        if (key.character == 'S' || key.character == 's') {
            viewer.state.screenMode.directVideo ^= 1;
            continue;
        }
        const auto found = std::find(table.begin(), table.end(), key.scanCode);
        if (found != table.end()) {
            return {static_cast<KeyAction>(found - table.begin() + 1), 0};
        }
        if (key.scanCode >= platform::scan::f1 && key.scanCode <= platform::scan::f9) {
            return {KeyAction::LabelJump, static_cast<std::uint8_t>(key.scanCode - 0x0A)};
        }
        if (key.scanCode == platform::scan::f10) {
            return {KeyAction::LabelJump, '0'};
        }
    }
}

}  // namespace selfdoc::viewer
