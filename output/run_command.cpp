#include "output/run_command.h"

#include "image/viewer_texts.h"

namespace selfdoc::output {
namespace {

constexpr std::uint8_t commandScreenAttribute = 0x1F;
constexpr std::string_view switchC = "/C ";

}  // namespace

std::string_view CommandTail::commandText() const {
    return {reinterpret_cast<const char*>(bytes.data()) + switchC.size(),
            static_cast<std::size_t>(count) - switchC.size()};
}

std::optional<CommandTail> buildCommandTail(const std::vector<std::uint8_t>& text,
                                            std::size_t position) {
    std::size_t end = position;
    while (text[end] != '}' && text[end] != '\r') {
        ++end;
    }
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

void runDocumentCommand(viewer::Viewer& viewer, std::size_t position) {
    const auto& text = viewer.image.text;
    if (text[position] != '{') {
        return;
    }
    const std::optional<CommandTail> tail = buildCommandTail(text, position + 1);
    viewer.screen.clearWindow(0, 0, 24, 79, commandScreenAttribute);
    viewer.screen.setCursor(0, 0);
    if (tail) {
        viewer.machine.runCommand(tail->commandText());
    }
    const auto& message = image::texts::continueMessage;
    viewer.machine.printString(
        {reinterpret_cast<const std::uint8_t*>(message.data()), message.size()});
    viewer.machine.waitKey();
}

}  // namespace selfdoc::output
