// Reading a key script.
#include "export/key_script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/pc_keyboard.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"

namespace selfdoc::exporting {
namespace {

namespace scan = platform::scan;

// Parses a script of key names, quoted text and waits into keys stamped with ticks. parseKeys
// walks the script once: a bare word goes to waitTicks or keyNamed, and quoted text goes character
// by character through typedKey. Only waits move the clock, so keys between two waits share a
// tick. The first bad item ends the parsing with a message for the user and no partial script.
struct NamedKey {
    std::string_view name;
    platform::Key key;
};

// Names are in lower case because keyNamed compares them with the lowered word. Keys that type no
// character have 0 first and are told apart by scan code alone.
constexpr std::array<NamedKey, 16> namedKeys = {{
    {"up", {0, scan::up}},
    {"down", {0, scan::down}},
    {"left", {0, scan::left}},
    {"right", {0, scan::right}},
    {"pgup", {0, scan::pageUp}},
    {"pgdn", {0, scan::pageDown}},
    {"home", {0, scan::home}},
    {"end", {0, scan::end}},
    {"insert", {0, scan::insert}},
    {"delete", {0, scan::del}},
    {"esc", {platform::character::escape, scan::escape}},
    {"enter", {platform::character::enter, scan::enter}},
    {"tab", {0x09, scan::tab}},
    {"backspace", {platform::character::backspace, scan::backspace}},
    {"space", {platform::character::space, scan::space}},
    {"spc", {platform::character::space, scan::space}},
}};

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

std::optional<platform::Key> functionKey(const std::string& name) {
    // A lone f is the letter, left for keyNamed's single-character case.
    if (name.size() < 2 || name[0] != 'f') {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    // The end test refuses f1x, and the range refuses f0 and f11.
    if (error != std::errc() || end != name.data() + name.size() || number < 1 || number > 10) {
        return std::nullopt;
    }
    // F10 has its own constant; F1 to F9 count up from f1, so F3 is scan::f1 + 2.
    return platform::Key{
        0, static_cast<std::uint8_t>(number == 10 ? scan::f10 : scan::f1 + number - 1)};
}

// Ctrl+S, Ctrl-S: the letter's control code and scan code.
std::optional<platform::Key> controlKey(const std::string& name) {
    if (name.size() != 6 || !name.starts_with("ctrl") || (name[4] != '+' && name[4] != '-') ||
        name[5] < 'a' || name[5] > 'z') {
        return std::nullopt;
    }
    const auto letter = platform::keyForCharacter(static_cast<std::uint8_t>(name[5]));
    if (!letter) {
        return std::nullopt;
    }
    // Letters a to z give codes 1 to 26: Ctrl+S is 's' - 'a' + 1 = 19.
    return platform::Key{static_cast<std::uint8_t>(name[5] - 'a' + 1), letter->scanCode};
}

std::optional<platform::Key> keyNamed(std::string_view word) {
    const std::string name = lowered(word);
    for (const NamedKey& named : namedKeys) {
        if (named.name == name) {
            return named.key;
        }
    }
    if (auto key = functionKey(name)) {
        return key;
    }
    if (auto key = controlKey(name)) {
        return key;
    }
    // This takes word, not name, so A and a stay different characters. A character outside ASCII
    // is more than one byte in UTF-8 and has to be quoted.
    if (word.size() == 1) {
        return platform::keyForCharacter(static_cast<std::uint8_t>(word[0]));
    }
    return std::nullopt;
}

// A character of quoted text: ASCII as its key, any other as the code page's byte alone.
Result<platform::Key> typedKey(char32_t character) {
    const auto byte = platform::cp437::byteFor(character);
    if (!byte) {
        return fail("--keys: a character of the text has no place in code page 437");
    }
    // ASCII that has no key falls through to the bare byte with scan code 0.
    if (*byte < 0x80) {
        if (const auto key = platform::keyForCharacter(*byte)) {
            return *key;
        }
    }
    return platform::Key{*byte, 0};
}

Result<std::uint32_t> waitTicks(std::string_view word) {
    // The word must begin with the five characters of wait:, which parseKeys checks. The copy
    // gives strtod the terminating zero that a string_view does not promise.
    const std::string number(word.substr(5));
    char* end = nullptr;
    const double seconds = std::strtod(number.c_str(), &end);
    // For a bare wait: strtod stops at the end of the empty string, so only the empty test catches
    // it. It also reads inf and nan, hence isfinite.
    if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(seconds) ||
        seconds < 0 || seconds > longestWait) {
        return fail("--keys: '" + std::string(word) +
                    "' is no wait; write wait:SECONDS, from 0 to 86400");
    }
    return ticksOf(seconds);
}

}  // namespace

std::uint32_t ticksOf(double seconds) {
    // Callers must check the range first: std::lround has no defined result for NaN or for values
    // too large.
    return static_cast<std::uint32_t>(std::lround(seconds * ticksPerSecond));
}

Result<KeyScript> parseKeys(std::string_view script) {
    std::vector<platform::ScriptedKey> keys;
    bool waitLast = false;
    std::uint32_t tick = 0;
    std::size_t at = 0;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(script.data()),
                                              script.size());
    while (at < script.size()) {
        if (script[at] == ' ' || script[at] == '\t') {
            ++at;
            continue;
        }
        if (script[at] == '"') {
            // No escape exists for a quote inside the text. Searching bytes works because in UTF-8
            // no byte of a longer character equals a quote.
            const std::size_t close = script.find('"', at + 1);
            if (close == std::string_view::npos) {
                return fail("--keys: the text from column " + std::to_string(at + 1) +
                            " has no closing quote");
            }
            for (std::size_t position = at + 1; position < close;) {
                const platform::utf8::Decoded decoded = platform::utf8::decode(bytes, position);
                if (decoded.length == 0) {
                    return fail("--keys: the text is not UTF-8");
                }
                const auto key = typedKey(decoded.value);
                if (!key) {
                    return fail(key.error());
                }
                keys.push_back({*key, tick});
                position += decoded.length;
            }
            // Empty quotes type nothing, so a wait before them still counts as last.
            waitLast = waitLast && close == at + 1;
            at = close + 1;
            continue;
        }
        std::size_t end = script.find_first_of(" \t", at);
        end = end == std::string_view::npos ? script.size() : end;
        const std::string_view word = script.substr(at, end - at);
        at = end;
        if (lowered(word).starts_with("wait:")) {
            const auto ticks = waitTicks(word);
            if (!ticks) {
                return fail(ticks.error());
            }
            tick += *ticks;
            waitLast = true;
            // Testing after each addition, with each wait bounded by waitTicks, stops the sum long
            // before it could wrap.
            if (tick > ticksOf(longestWait)) {
                return fail("--keys: the waits add up to more than a day");
            }
            continue;
        }
        const auto key = keyNamed(word);
        if (!key) {
            return fail("--keys: '" + std::string(word) +
                        "' names no key; the keys are named Up, Down, Left, Right, PgUp, PgDn, "
                        "Home, End, Insert, Delete, F1 to F10, Esc, Enter, Tab, Backspace, "
                        "Space, Ctrl+A to Ctrl+Z and single characters, with text in double "
                        "quotes and wait:SECONDS");
        }
        keys.push_back({*key, tick});
        waitLast = false;
    }
    // The tick is given only if a wait comes last: Down wait:1 gives ticksOf(1), while wait:1 Down
    // gives none.
    return KeyScript{std::move(keys), waitLast ? std::optional(tick) : std::nullopt};
}

}  // namespace selfdoc::exporting
