// Writing the document's text, as stored, to a file or printer the reader named.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/machine.h"

namespace selfdoc::output {

// Creates the file (or, failing that, opens it without cutting it), writes the whole text
// and closes it; false when any of that failed.
bool writeDocument(platform::Machine& machine, std::string_view name,
                   std::span<const std::uint8_t> text);

}  // namespace selfdoc::output
