// Turning a text file into the code page 437 bytes a document is made of: the encoding
// decided or chosen, a byte order mark dropped, tabs expanded to the columns the viewer shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/build_image.h"

namespace selfdoc::image {

enum class TextEncoding {
    Auto,   // UTF-8 when the text is valid UTF-8, else code page 437 bytes
    Utf8,   // refuses a text that is not valid UTF-8
    Cp437,  // the bytes as they are
};

enum class Unmappable {
    Refuse,   // a character with no code page 437 form refuses the text
    Replace,  // it becomes "?"
};

struct ImportOptions {
    TextEncoding encoding = TextEncoding::Auto;
    bool keepTabs = false;
    Unmappable unmappable = Unmappable::Refuse;
};

// The text as code page 437 bytes, or why it cannot be one.
Result<std::vector<std::uint8_t>> importText(std::span<const std::uint8_t> file,
                                             const ImportOptions& options);

// Expands each TAB to the next stop of 8 columns, counting only what the viewer shows of the
// line: tilde codes take no column, and neither does the text a command reads.
std::vector<std::uint8_t> expandTabs(std::span<const std::uint8_t> text);

}  // namespace selfdoc::image
