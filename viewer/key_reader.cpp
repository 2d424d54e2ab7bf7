// Turning the reader's keys into actions through the table of key bindings.
#include "viewer/key_reader.h"

#include <algorithm>

#include "image/viewer_texts.h"

namespace selfdoc::viewer {
namespace {

// The bindings hold the keys of the table every packed document stores, in its order.
constexpr bool bindingsFollowTheStoredTable() {
    const auto& stored = image::texts::scanCodeTable;
    for (std::size_t i = 0; i < keyBindings.size(); ++i) {
        if (keyBindings[i].scanCode != stored[i]) {
            return false;
        }
    }
    return keyBindings.size() == stored.size();
}
static_assert(bindingsFollowTheStoredTable());

bool flipsDirectVideo(const platform::Key& key) {
    return key.character == 'S' || key.character == 's';
}

}  // namespace

platform::KeyResult<KeyCommand> readKey(Viewer& viewer) {
    namespace scan = platform::scan;
    while (true) {
        const auto read = viewer.machine.waitKey();
        if (read.closed()) {
            return platform::KeyboardClosed{};
        }
        const platform::Key key = *read;
        if (flipsDirectVideo(key)) {
            viewer.state.screenMode.directVideo ^= 1;
            continue;
        }
        const auto bound =
            std::find_if(keyBindings.begin(), keyBindings.end(),
                         [&](const KeyBinding& b) { return b.scanCode == key.scanCode; });
        if (bound != keyBindings.end()) {
            return KeyCommand{bound->action, 0};
        }
        if (key.scanCode >= scan::f1 && key.scanCode <= scan::f9) {
            return KeyCommand{KeyAction::LabelJump,
                              static_cast<std::uint8_t>('1' + key.scanCode - scan::f1)};
        }
        if (key.scanCode == scan::f10) {
            return KeyCommand{KeyAction::LabelJump, '0'};
        }
    }
}

}  // namespace selfdoc::viewer
