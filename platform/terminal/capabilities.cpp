// The terminal's terminfo description read once into what the painter and the key decoder use.
#include "platform/terminal/capabilities.h"

#include <array>
#include <string_view>

#include "platform/scan_codes.h"
#include "platform/terminal/terminfo.h"

namespace selfdoc::platform::terminal {
namespace {

// Where the capability strings come from: a terminfo description, whose strings lose their
// padding once their parameters are filled in, or the built-in one.
struct Source {
    std::function<std::string(const char*)> text;
    std::function<int(const char*)> number;
    std::function<bool(const char*)> flag;
    std::function<std::string(const std::string&)> padded;
};

// The source is read while the description is made, and the entry outlives it: the entry's
// strings are read where they are, not copied into each routine.
Source terminfoSource(const terminfo::Entry& entry) {
    return {[&entry](const char* name) { return entry.text(name); },
            [&entry](const char* name) { return entry.number(name); },
            [&entry](const char* name) { return entry.flag(name); },
            [](const std::string& bytes) { return terminfo::withoutPadding(bytes); }};
}

// An ANSI terminal of eight colours, for a terminal type the database does not know: what
// every terminal emulator in use understands.
struct BuiltIn {
    const char* name;
    const char* value;
};
constexpr std::array<BuiltIn, 19> builtInStrings = {{
    {"cup", "\x1B[%i%p1%d;%p2%dH"},
    {"clear", "\x1B[H\x1B[2J"},
    {"sgr0", "\x1B[m"},
    {"bold", "\x1B[1m"},
    {"blink", "\x1B[5m"},
    {"el", "\x1B[K"},
    {"cnorm", "\x1B[?25h"},
    {"ind", "\n"},
    {"ri", "\x1BM"},
    {"dl1", "\x1B[M"},
    {"il1", "\x1B[L"},
    {"cuf", "\x1B[%p1%dC"},
    {"cub", "\x1B[%p1%dD"},
    {"cuu1", "\x1B[A"},
    {"cub1", "\b"},
    {"ech", "\x1B[%p1%dX"},
    {"setaf", "\x1B[3%p1%dm"},
    {"setab", "\x1B[4%p1%dm"},
    {"csr", "\x1B[%i%p1%d;%p2%dr"},
}};

Source builtInSource() {
    const auto text = [](const char* name) {
        for (const BuiltIn& entry : builtInStrings) {
            if (std::string_view(entry.name) == name) {
                return std::string(entry.value);
            }
        }
        return std::string();
    };
    const auto number = [](const char* name) {
        return std::string_view(name) == "colors" ? 8 : -1;
    };
    const auto flag = [](const char* name) { return std::string_view(name) == "xenl"; };
    return {text, number, flag, [](const std::string& bytes) { return bytes; }};
}

ColourDepth colourDepth(const Source& source) {
    const int colours = source.number("colors");
    if (colours >= 256) {
        return ColourDepth::TwoHundredFiftySix;
    }
    if (colours >= 16) {
        return ColourDepth::Sixteen;
    }
    return colours >= 8 ? ColourDepth::Eight : ColourDepth::None;
}

// A parameterised capability, kept with the routine that fills in its parameters.
std::function<std::string(int)> withOne(const Source& source, const char* name) {
    const std::string capability = source.text(name);
    if (capability.empty()) {
        return {};
    }
    return [capability, padded = source.padded](int value) {
        return padded(terminfo::format(capability, value));
    };
}

std::function<std::string(int, int)> withTwo(const Source& source, const char* name) {
    const std::string capability = source.text(name);
    if (capability.empty()) {
        return {};
    }
    return [capability, padded = source.padded](int a, int b) {
        return padded(terminfo::format(capability, a, b));
    };
}

// The terminal's own strings for the keys the viewer knows. Their Shift, Ctrl and Alt forms
// are read by the decoder: terminals number the shifted function keys differently (kf13 is
// Shift+F1 on xterm, Shift+F3 on the Linux console), so kf13 and up are not taken here.
KeySequences keyStrings(const Source& source) {
    namespace scan = platform::scan;
    const struct {
        const char* name;
        Key key;
    } named[] = {
        {"kcuu1", {0x00, scan::up}},     {"kcud1", {0x00, scan::down}},
        {"kcuf1", {0x00, scan::right}},  {"kcub1", {0x00, scan::left}},
        {"khome", {0x00, scan::home}},   {"kend", {0x00, scan::end}},
        {"kpp", {0x00, scan::pageUp}},   {"knp", {0x00, scan::pageDown}},
        {"kich1", {0x00, scan::insert}}, {"kdch1", {0x00, scan::del}},
        {"kcbt", {0x00, scan::tab}},     {"kent", {0x0D, scan::enter}},
        {"kf11", {0x00, 0x85}},          {"kf12", {0x00, 0x86}},
    };
    KeySequences keys;
    for (const auto& key : named) {
        keys.push_back({source.text(key.name), key.key});
    }
    for (int f = 0; f < 10; ++f) {
        keys.push_back({source.text(("kf" + std::to_string(f + 1)).c_str()),
                        Key{0x00, static_cast<std::uint8_t>(scan::f1 + f)}});
    }
    return keys;
}

// The description's strings; none when it cannot place the cursor.
std::optional<Capabilities> capabilitiesOf(const Source& source) {
    const auto text = [&](const char* name) { return source.padded(source.text(name)); };
    Capabilities caps;
    caps.moveTo = withTwo(source, "cup");
    if (!caps.moveTo) {
        return std::nullopt;
    }
    caps.colours = colourDepth(source);
    caps.backColourErase = source.flag("bce");
    caps.newlineGlitch = source.flag("xenl");
    caps.clearScreen = text("clear");
    caps.resetAttributes = text("sgr0");
    caps.bold = text("bold");
    caps.blink = text("blink");
    caps.reverse = !text("rev").empty() ? text("rev") : text("smso");
    caps.clearToEndOfLine = text("el");
    caps.keypadOn = text("smkx");
    caps.keypadOff = text("rmkx");
    caps.cursorVisible = text("cnorm");
    caps.scrollForward = text("ind");
    caps.scrollReverse = text("ri");
    caps.deleteLine = text("dl1");
    caps.insertLine = text("il1");
    caps.cursorUp = text("cuu1");
    caps.cursorLeft = text("cub1");
    caps.moveRight = withOne(source, "cuf");
    caps.moveLeft = withOne(source, "cub");
    caps.eraseCharacters = withOne(source, "ech");
    caps.foreground = withOne(source, "setaf");
    caps.background = withOne(source, "setab");
    caps.scrollRegion = withTwo(source, "csr");
    caps.keys = keyStrings(source);
    return caps;
}

constexpr const char* fallbackType = "xterm-256color";

}  // namespace

Result<Description> loadDescription(const char* terminalType) {
    const std::string type = terminalType != nullptr ? terminalType : "";
    const auto cannotPlaceCursor = [&] {
        return fail("the terminal (TERM=" + type +
                    ") cannot place the cursor, so the document is shown as plain text");
    };
    if (type == "dumb") {
        return cannotPlaceCursor();
    }
    if (const auto entry = type.empty() ? std::nullopt : terminfo::Entry::load(type)) {
        auto caps = capabilitiesOf(terminfoSource(*entry));
        if (!caps) {
            return cannotPlaceCursor();
        }
        return Description{std::move(*caps), {}};
    }
    const std::string unknown = type.empty() ? "no terminal type is set (TERM)"
                                             : "the terminal type '" + type + "' is unknown here";
    if (const auto entry = terminfo::Entry::load(fallbackType)) {
        if (auto caps = capabilitiesOf(terminfoSource(*entry))) {
            return Description{std::move(*caps),
                               unknown + "; the description of " + fallbackType + " was used"};
        }
    }
    return Description{builtInCapabilities(),
                       unknown + "; selfdoc's built-in ANSI description was used"};
}

Capabilities builtInCapabilities() {
    return *capabilitiesOf(builtInSource());
}

}  // namespace selfdoc::platform::terminal
