// HTML's character references as Markdown allows them: "&amp;", "&#233;", "&#xE9;".
#pragma once

#include <string>
#include <string_view>

namespace selfdoc::markdown {

// The UTF-8 the reference stands for; the reference itself when it names nothing known.
std::string decodeEntity(std::string_view entity);

}  // namespace selfdoc::markdown
