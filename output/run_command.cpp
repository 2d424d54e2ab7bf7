// ~/X: the command tail, the blue screen, the command (when permitted) and the continue key.
#include "output/run_command.h"

#include "image/code_scanner.h"
#include "image/viewer_texts.h"
#include "output/notice_text.h"

namespace selfdoc::output {
namespace {

constexpr std::string_view switchC = "/C ";

// A notice row ends one short of the screen's 80 columns: a character in the last column
// would make the teletype wrap before the notice's own line end.
constexpr std::size_t noticeWidth = platform::screenColumns - 1;

// The screen a command that may not run leaves: what it was, and how to allow it.
void nameRefusedCommand(screen::TextScreen& screen, std::string_view commandText,
                        std::string_view howToAllow) {
    const std::string notice =
        wrappedAtSpaces("This document asks to run the command: " + std::string(commandText) +
                            "\r\nIt was not run. " + std::string(howToAllow) + "\r\n",
                        noticeWidth);
    for (const char c : notice) {
        screen.teletypeChar(static_cast<std::uint8_t>(c));
    }
}

}  // namespace

std::string_view CommandTail::commandText() const {
    return {reinterpret_cast<const char*>(bytes.data()) + switchC.size(),
            static_cast<std::size_t>(count) - switchC.size()};
}

std::optional<CommandTail> buildCommandTail(const std::vector<std::uint8_t>& text,
                                            std::size_t position) {
    const std::size_t end = image::bracedTextEnd(text, position);
    if (end - position > CommandTail::textLimit) {
        return std::nullopt;
    }
    CommandTail tail;
    std::copy(switchC.begin(), switchC.end(), tail.bytes.begin());
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(position),
              text.begin() + static_cast<std::ptrdiff_t>(end),
              tail.bytes.begin() + static_cast<std::ptrdiff_t>(switchC.size()));
    tail.count = static_cast<std::uint8_t>(switchC.size() + end - position);
    tail.bytes[tail.count] = '\r';
    return tail;
}

platform::KeyResult<std::monostate> runDocumentCommand(platform::Machine& machine,
                                                       screen::TextScreen& screen,
                                                       state::ScreenMode& mode,
                                                       const std::vector<std::uint8_t>& text,
                                                       std::size_t position,
                                                       const CommandPermission& permission) {
    if (text[position] != '{') {
        return std::monostate{};
    }
    const std::optional<CommandTail> tail = buildCommandTail(text, position + 1);
    screen.clearWindow(platform::wholeScreen, platform::attribute::commandScreen);
    screen.setCursor(mode, 0, 0);
    if (tail && permission.allowed) {
        machine.runCommand(tail->commandText());
    } else if (tail) {
        nameRefusedCommand(screen, tail->commandText(), permission.howToAllow);
    }
    platform::printString(machine, image::texts::continueMessage);
    if (machine.waitKey().closed()) {
        return platform::KeyboardClosed{};
    }
    return std::monostate{};
}

}  // namespace selfdoc::output
