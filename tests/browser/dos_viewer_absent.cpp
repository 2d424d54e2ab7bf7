// The scenario runner's DOS backend in the WebAssembly build of the tests: there is no 8086
// emulator (Unicorn) under node, so the tables run on the C++ viewer only, and choosing the
// DOS viewer (SELFDOC_SCENARIO_VIEWER=dos) fails with this message.
#include <stdexcept>

#include "dos/dos_viewer.h"

namespace selfdoc::testing::dos {
namespace {

[[noreturn]] void absent() {
    throw std::runtime_error("the DOS viewer does not run in the WebAssembly build of the tests");
}

}  // namespace

DosMachine::~DosMachine() = default;

DosViewer::DosViewer(platform::EmulatedMachine& /*machine*/,
                     const image::DocumentImage& /*document*/, DosOptions /*options*/) {
    absent();
}
void DosViewer::start() {
    absent();
}
void DosViewer::resume() {
    absent();
}
void DosViewer::showView(state::ViewState /*view*/) {
    absent();
}
bool DosViewer::canShowViews() const {
    return false;
}
void DosViewer::readState(state::ViewerState& /*state*/) const {
    absent();
}
void DosViewer::writeState(const state::ViewerState& /*state*/) {
    absent();
}

}  // namespace selfdoc::testing::dos
