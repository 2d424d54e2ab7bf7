// T: the document's text to a file or printer through the machine's DOS files.
#include "output/write_document.h"

namespace selfdoc::output {

bool writeDocument(platform::Machine& machine, std::string_view name,
                   std::span<const std::uint8_t> text) {
    auto handle = machine.createFile(name);
    if (!handle) {
        handle = machine.openFile(name);
    }
    if (!handle) {
        return false;
    }
    const bool whole = machine.writeFile(*handle, text) == text.size();
    const bool closed = machine.closeFile(*handle);
    return whole && closed;
}

}  // namespace selfdoc::output
