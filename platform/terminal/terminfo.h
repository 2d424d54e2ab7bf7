// The terminfo database read directly: compiled descriptions from the standard folders, in
// both the 16-bit and the 32-bit number formats, and the parameter language of their strings.
// No curses library is needed, so the same code serves every build of the program.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::platform::terminal::terminfo {

// One compiled description. Only the standard capabilities are read; extended ones that
// follow them in the file are ignored.
class Entry {
  public:
    // The description of the terminal type from the folders terminfo names ($TERMINFO,
    // ~/.terminfo, $TERMINFO_DIRS, then the system's); none when no folder has a usable one.
    static std::optional<Entry> load(std::string_view terminalType);
    // A compiled description's bytes; none when they are not one.
    static std::optional<Entry> parse(std::span<const std::uint8_t> bytes);

    // A string capability by its short name, empty when the terminal has none.
    std::string text(std::string_view name) const;
    int number(std::string_view name) const;  // -1 when absent
    bool flag(std::string_view name) const;

  private:
    // One byte a flag, 1 where it is set (a vector<bool> would bring its bit code along).
    std::vector<std::uint8_t> flags_;
    std::vector<int> numbers_;
    std::vector<std::optional<std::string>> strings_;
};

// A parameterised capability with its parameters filled in.
std::string format(std::string_view capability, int first, int second = 0);
// The bytes to send for a capability: its padding ("$<2>") dropped, never sent as text.
// Terminals reached through a pseudo-terminal or at today's line speeds need no padding.
std::string withoutPadding(std::string_view capability);

}  // namespace selfdoc::platform::terminal::terminfo
