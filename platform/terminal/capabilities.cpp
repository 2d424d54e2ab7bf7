// The terminal's terminfo description read once into what the painter and the key decoder use.
#include "platform/terminal/capabilities.h"

#include "platform/scan_codes.h"
#include "platform/terminal/terminfo.h"

namespace selfdoc::platform::terminal {
namespace {

std::string stringCapability(const char* name) {
    return terminfo::text(name);
}

ColourDepth colourDepth() {
    const int colours = terminfo::number("colors");
    if (colours >= 256) {
        return ColourDepth::TwoHundredFiftySix;
    }
    if (colours >= 16) {
        return ColourDepth::Sixteen;
    }
    return colours >= 8 ? ColourDepth::Eight : ColourDepth::None;
}

// A parameterised capability; tiparm fills it in at once, so the string is copied.
std::function<std::string(int)> withOne(const std::string& capability) {
    if (capability.empty()) {
        return {};
    }
    return [capability](int value) { return terminfo::format(capability, value); };
}

std::function<std::string(int, int)> withTwo(const std::string& capability) {
    if (capability.empty()) {
        return {};
    }
    return [capability](int a, int b) { return terminfo::format(capability, a, b); };
}

// The terminal's own strings for the keys the viewer knows. Their Shift, Ctrl and Alt forms
// are read by the decoder: terminals number the shifted function keys differently (kf13 is
// Shift+F1 on xterm, Shift+F3 on the Linux console), so kf13 and up are not taken here.
KeySequences keyStrings() {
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
        keys.push_back({stringCapability(key.name), key.key});
    }
    for (int f = 0; f < 10; ++f) {
        keys.push_back({stringCapability(("kf" + std::to_string(f + 1)).c_str()),
                        Key{0x00, static_cast<std::uint8_t>(scan::f1 + f)}});
    }
    return keys;
}

}  // namespace

std::optional<Capabilities> loadCapabilities(int outputFd) {
    if (!terminfo::load(outputFd)) {
        return std::nullopt;
    }
    Capabilities caps;
    caps.moveTo = withTwo(stringCapability("cup"));
    if (!caps.moveTo) {
        return std::nullopt;
    }
    caps.colours = colourDepth();
    caps.backColourErase = terminfo::flag("bce");
    caps.newlineGlitch = terminfo::flag("xenl");
    caps.clearScreen = stringCapability("clear");
    caps.resetAttributes = stringCapability("sgr0");
    caps.bold = stringCapability("bold");
    caps.blink = stringCapability("blink");
    caps.clearToEndOfLine = stringCapability("el");
    caps.keypadOn = stringCapability("smkx");
    caps.keypadOff = stringCapability("rmkx");
    caps.cursorVisible = stringCapability("cnorm");
    caps.scrollForward = stringCapability("ind");
    caps.scrollReverse = stringCapability("ri");
    caps.deleteLine = stringCapability("dl1");
    caps.insertLine = stringCapability("il1");
    caps.moveRight = withOne(stringCapability("cuf"));
    caps.eraseCharacters = withOne(stringCapability("ech"));
    caps.foreground = withOne(stringCapability("setaf"));
    caps.background = withOne(stringCapability("setab"));
    caps.scrollRegion = withTwo(stringCapability("csr"));
    caps.keys = keyStrings();
    return caps;
}

}  // namespace selfdoc::platform::terminal
