// The calls from the viewer into the page's script. Keys travel as one number, the
// character in the low byte and the scan code in the next; -1 when no key is waiting.
#include "platform/browser/script_page.h"

#include <emscripten.h>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace selfdoc::platform::browser {
namespace {

// clang-format off
EM_JS(int, pageDocumentLength, (), { return selfdocPage.documentText().length; });
EM_JS(void, pageDocumentCopy, (char* into), { HEAPU8.set(selfdocPage.documentText(), into); });
EM_JS(void, pageShowFailure, (const char* message, int length), {
    selfdocPage.showFailure(UTF8ToString(message, length));
});
EM_JS(void, pageShow, (const std::uint16_t* cells, int row, int column,
                      const std::int8_t* rowOrigins), {
    selfdocPage.show(HEAPU16.subarray(cells >> 1, (cells >> 1) + 2000), row, column,
                     HEAP8.subarray(rowOrigins, rowOrigins + 25));
});
EM_JS(int, pageWaitKey, (), {
    return Asyncify.handleSleep(function(wakeUp) { selfdocPage.waitKey(wakeUp); });
});
EM_JS(int, pagePeekKey, (), { return selfdocPage.peekKey(); });
EM_JS(double, pageNow, (), { return performance.now(); });
EM_JS(void, pageSleepUntil, (double time), {
    Asyncify.handleSleep(function(wakeUp) { selfdocPage.sleepUntil(time, wakeUp); });
});
EM_JS(void, pageOfferDownload, (const char* name, int nameLength, const std::uint8_t* bytes,
                                int length, const char* description, int descriptionLength), {
    selfdocPage.offerDownload(UTF8ToString(name, nameLength), HEAPU8.slice(bytes, bytes + length),
                              UTF8ToString(description, descriptionLength));
});
EM_JS(void, pagePrint, (const char* text, int length), {
    selfdocPage.print(UTF8ToString(text, length));
});
EM_JS(void, pageShowEnded, (), { selfdocPage.showEnded(); });
// clang-format on

int lengthOf(std::size_t size) {
    return static_cast<int>(size);
}

Key keyOf(int code) {
    return {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>((code >> 8) & 0xFF)};
}

// The page's text is UTF-8: a name typed in code page 437 shows as its glyphs.
std::string utf8Of(std::string_view stored) {
    std::string text;
    for (const char c : stored) {
        utf8::append(text, cp437::glyphOf(static_cast<std::uint8_t>(c)));
    }
    return text;
}

}  // namespace

std::string ScriptPage::documentText() {
    std::string text(static_cast<std::size_t>(pageDocumentLength()), '\0');
    pageDocumentCopy(text.data());
    return text;
}

void ScriptPage::showFailure(std::string_view message) {
    pageShowFailure(message.data(), lengthOf(message.size()));
}

void ScriptPage::show(std::span<const std::uint16_t> cells, CursorPosition cursor,
                      std::span<const std::int8_t> rowOrigins) {
    pageShow(cells.data(), cursor.row, cursor.column, rowOrigins.data());
}

Key ScriptPage::waitKey() {
    return keyOf(pageWaitKey());
}

std::optional<Key> ScriptPage::peekKey() {
    const int code = pagePeekKey();
    if (code < 0) {
        return std::nullopt;
    }
    return keyOf(code);
}

double ScriptPage::now() {
    return pageNow();
}

// No time: -1, which the page takes as a sleep that only a key ends.
void ScriptPage::sleepUntil(std::optional<double> time) {
    pageSleepUntil(time.value_or(-1.0));
}

void ScriptPage::offerDownload(std::string_view name, std::span<const std::uint8_t> bytes,
                               std::string_view description) {
    const std::string shownName = utf8Of(name);
    pageOfferDownload(shownName.data(), lengthOf(shownName.size()), bytes.data(),
                      lengthOf(bytes.size()), description.data(), lengthOf(description.size()));
}

void ScriptPage::print(std::string_view text) {
    pagePrint(text.data(), lengthOf(text.size()));
}

void ScriptPage::showEnded() {
    pageShowEnded();
}

}  // namespace selfdoc::platform::browser
