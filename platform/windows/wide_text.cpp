/*
 * Converts text among UTF-8, UTF-16 and code page 437, and turns Windows error codes into UTF-8
 * messages. toWide reads through utf8::decode, while fromWide and fromCodePage437 build their
 * output with utf8::append; systemMessage passes the system's UTF-16 text on to fromWide.
 * Ill-formed UTF-8 or UTF-16 raises no error: U+FFFD stands in its place and conversion goes on.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace selfdoc::platform::windows {
namespace {

constexpr char32_t replacement = 0xFFFD;

void appendUtf16(std::wstring& out, char32_t value) {
    if (value < 0x10000) {
        out.push_back(static_cast<wchar_t>(value));
        return;
    }
    // U+1F600 leaves F600h here: its upper ten bits, 3Dh, give D83Dh and its lower ten, 200h, give
    // DE00h.
    value -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (value >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (value & 0x3FF)));
}

}  // namespace

std::wstring toWide(std::string_view utf8Text) {
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(utf8Text.data()), utf8Text.size());
    std::wstring wide;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto decoded = utf8::decode(bytes, at);
        appendUtf16(wide, decoded.length == 0 ? replacement : decoded.value);
        // A bad byte counts as one, so the loop moves on and a good character right after it
        // survives.
        at += decoded.length == 0 ? 1 : decoded.length;
    }
    return wide;
}

std::string fromWide(std::wstring_view wideText) {
    std::string text;
    for (std::size_t at = 0; at < wideText.size(); ++at) {
        const char32_t unit = static_cast<char16_t>(wideText[at]);
        if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < wideText.size()) {
            const char32_t low = static_cast<char16_t>(wideText[at + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                utf8::append(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++at;
                continue;
            }
        }
        // Only this unit is used up; the one after a lone high surrogate is examined in its own
        // right.
        utf8::append(text, unit >= 0xD800 && unit < 0xE000 ? replacement : unit);
    }
    return text;
}

std::string fromCodePage437(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        // Where char is signed, bytes from 80h up would compare as negative and pass for ASCII
        // without this cast.
        const auto value = static_cast<std::uint8_t>(byte);
        utf8::append(text, value < 0x80 ? char32_t{value} : cp437::glyphOf(value));
    }
    return text;
}

std::string systemMessage(unsigned long error) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence
    // the cast and the LocalFree. IGNORE_INSERTS leaves marks such as %1 alone, as no arguments
    // are given.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string message = length > 0 ? fromWide({buffer, length}) : std::string();
    LocalFree(buffer);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : message;
}

}  // namespace selfdoc::platform::windows
