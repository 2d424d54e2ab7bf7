// What each embedded command does when a drawing meets it.
#include "markup/embedded_command.h"

#include <algorithm>

#include "drawing/cycle_guard.h"
#include "drawing/header_line.h"
#include "drawing/status_line.h"
#include "image/code_scanner.h"
#include "platform/scan_codes.h"

namespace selfdoc::markup {
namespace {

namespace request = state::request;
namespace transfer = state::transfer;

constexpr std::size_t footerCells = 63;

CommandOutcome goOn(std::size_t position) {
    return {false, position};
}

CommandOutcome endDrawing(state::ViewerState& state, state::Transfer transfer) {
    state.transfer = transfer;
    return {true, 0};
}

// The bytes from position up to a "}" or CR, which is consumed and not copied; they are
// copied raw, markup and all, into the cells, as many as fit. Returns the position after.
template <typename Cells>
std::size_t copyBracedText(const std::vector<std::uint8_t>& text, std::size_t position,
                           Cells& cells, std::size_t room) {
    const std::size_t end = image::bracedTextEnd(text, position);
    std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(position),
                std::min(end - position, room), cells.begin());
    return end + 1;
}

std::size_t skipBracedText(const std::vector<std::uint8_t>& text, std::size_t position) {
    return image::bracedTextEnd(text, position) + 1;
}

// Waiting keys are discarded first; Esc ends the program with the screen as far as drawn.
// The key is the reader's chance to act, so a slide loop of waits goes on round after round.
CommandOutcome waitForKey(const LineContext& context, std::size_t position) {
    auto& machine = context.machine;
    while (machine.peekKey()) {
        machine.waitKey();
    }
    const bool escaped = machine.waitKey().character == platform::character::escape;
    drawing::readerCanAct(context.state.cycleGuard);
    if (escaped) {
        return endDrawing(context.state, transfer::Exit{});
    }
    return goOn(position);
}

// The header and footer texts: the first blanked cells of the line are blanked, the byte
// after the letter is taken whatever it is, and a braced text is copied in and drawn at once.
template <std::size_t Size>
CommandOutcome setLineText(const LineContext& context, std::size_t position,
                           std::array<std::uint8_t, Size>& line, std::size_t blanked,
                           void (*draw)(screen::TextScreen&, state::ScreenMode&,
                                        const std::array<std::uint8_t, Size>&)) {
    std::fill_n(line.begin(), blanked, ' ');
    const auto& text = context.image.text;
    if (text[position++] != '{') {
        return goOn(position);
    }
    position = copyBracedText(text, position, line, line.size());
    draw(context.screen, context.state.screenMode, line);
    return goOn(position);
}

CommandOutcome setHeader(const LineContext& context, std::size_t position) {
    auto& header = context.state.headerLine;
    return setLineText(context, position, header, header.size(), drawing::drawHeaderLine);
}

// The footer keeps the Row and Col fields unless its text runs on over them.
CommandOutcome setFooter(const LineContext& context, std::size_t position) {
    return setLineText(context, position, context.state.statusLine, footerCells,
                       drawing::drawStatusLine);
}

// Up to 63 bytes, then one or two cells emptied behind them; later cells keep what they
// held. The view moves one line on before the search starts.
CommandOutcome searchText(const LineContext& context, std::size_t position) {
    auto& field = context.state.searchString;
    const auto& text = context.image.text;
    field.capacity = 63;
    const std::size_t copied =
        std::min<std::size_t>(image::bracedTextEnd(text, position) - position, field.capacity);
    std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(position), copied, field.cells.begin());
    field.cells[copied] = 0;
    if (copied + 1 <= field.capacity) {
        field.cells[copied + 1] = 0;
    }
    auto& top = context.state.view.topLine;
    top = static_cast<std::int16_t>(top + 1);
    return endDrawing(context.state, transfer::Search{});
}

bool isTransferOrRequest(std::uint8_t command) {
    return std::string_view("UDTX{QSBZ0123456789").find(static_cast<char>(command)) !=
           std::string_view::npos;
}

// A command that would hand control on or leave a request, met in a drawing that the cycle
// guard holds back: it takes the bytes it would take, and does nothing.
CommandOutcome passOver(const std::vector<std::uint8_t>& text, std::uint8_t command,
                        std::size_t position) {
    if (command == '{') {
        return goOn(skipBracedText(text, position));
    }
    if (command == 'X' && text[position] == '{') {
        return goOn(skipBracedText(text, position + 1));
    }
    return goOn(position);
}

}  // namespace

CommandOutcome obeyEmbeddedCommand(const LineContext& context, std::size_t position) {
    auto& state = context.state;
    auto& flags = state.flags;
    const std::uint8_t command = context.image.text[position++];
    if (state.cycleGuard.suppressing && isTransferOrRequest(command)) {
        return passOver(context.image.text, command, position);
    }
    switch (command) {
        case 'U':
            return endDrawing(state, transfer::ScrollUpThenRedraw{});
        case 'D':
            return endDrawing(state, transfer::ScrollDownThenRedraw{});
        case 'T':
            return endDrawing(state, transfer::GoToTop{});
        case 'X':
            return endDrawing(state, transfer::RunCommandThenTop{position});
        case '{':
            return searchText(context, position);
        case 'W':
            return waitForKey(context, position);
        case 'H':
            return setHeader(context, position);
        case 'F':
            return setFooter(context, position);
        case 'O':
            flags.textHidden = 0xFF;
            break;
        case 'N':
            flags.textHidden = 0;
            break;
        case 'P':
            flags.keysRestricted = 1;
            break;
        case 'R':
            flags.keysRestricted = 0;
            break;
        case 'Q':
            flags.quitRequested = 0xFF;
            break;
        case 'S':
            flags.autoScrollRequest = request::forward;
            break;
        case 'B':
            flags.autoScrollRequest = request::backward;
            break;
        case 'Z':
            flags.autoScrollRequest = request::restartAtTop;
            break;
        default:
            if (command >= '0' && command <= '9') {
                flags.pendingLabel = command;
            }
            break;
    }
    return goOn(position);
}

}  // namespace selfdoc::markup
