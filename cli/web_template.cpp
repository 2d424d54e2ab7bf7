// The page template's bytes, taken into the program's read-only data by the assembler.
#include "cli/web_template.h"

#ifdef SELFDOC_WEB_TEMPLATE_FILE
// clang-format off
asm(".section .rodata.selfdoc_web_template,\"a\"\n"
    ".global selfdocWebTemplateBegin\n"
    "selfdocWebTemplateBegin:\n"
    ".incbin \"" SELFDOC_WEB_TEMPLATE_FILE "\"\n"
    ".global selfdocWebTemplateEnd\n"
    "selfdocWebTemplateEnd:\n"
    ".previous\n");
// clang-format on
extern "C" const char selfdocWebTemplateBegin[];
extern "C" const char selfdocWebTemplateEnd[];
#endif

namespace selfdoc::cli {

std::string_view webTemplate() {
#ifdef SELFDOC_WEB_TEMPLATE_FILE
    return {selfdocWebTemplateBegin,
            static_cast<std::size_t>(selfdocWebTemplateEnd - selfdocWebTemplateBegin)};
#else
    return {};
#endif
}

}  // namespace selfdoc::cli
