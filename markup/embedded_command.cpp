// What each embedded command does when a drawing meets it.
#include "markup/embedded_command.h"

#include <algorithm>
#include <span>

#include "drawing/cycle_guard.h"
#include "drawing/header_line.h"
#include "drawing/status_line.h"
#include "image/code_scanner.h"
#include "image/viewer_texts.h"
#include "platform/scan_codes.h"

namespace selfdoc::markup {
namespace {

namespace request = state::request;
namespace transfer = state::transfer;

CommandOutcome goOn(std::size_t position) {
    return {false, position};
}

CommandOutcome endDrawing(state::ViewerState& state, state::Transfer transfer) {
    state.transfer = transfer;
    return {true, 0};
}

// The drawing ends where it stands, with no transfer: the viewer stops.
CommandOutcome keyboardClosed(state::ViewerState& state) {
    state.keyboardClosed = true;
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
    while (true) {
        const auto waiting = machine.peekKey();
        if (waiting.closed()) {
            return keyboardClosed(context.state);
        }
        if (!*waiting) {
            break;
        }
        if (machine.waitKey().closed()) {
            return keyboardClosed(context.state);
        }
    }
    const auto key = machine.waitKey();
    if (key.closed()) {
        return keyboardClosed(context.state);
    }
    const bool escaped = key->character == platform::character::escape;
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
    return setLineText(context, position, context.state.statusLine, image::texts::keyHelpCells,
                       drawing::drawStatusLine);
}

// Up to 63 bytes, then one or two cells emptied behind them; later cells keep what they
// held. The view moves one line on before the search starts.
CommandOutcome searchText(const LineContext& context, std::size_t position) {
    auto& field = context.state.searchString;
    const auto& text = context.image.text;
    field.capacity = image::texts::searchCapacity;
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

template <typename Transfer>
CommandOutcome endWith(const LineContext& context, std::size_t /*position*/) {
    return endDrawing(context.state, Transfer{});
}

CommandOutcome runCommand(const LineContext& context, std::size_t position) {
    return endDrawing(context.state, transfer::RunCommandThenTop{position});
}

// Whether a command hands control on or leaves a request for the main loop: a drawing that
// the cycle guard holds back passes over those.
enum class Reach : std::uint8_t { Drawing, HandsOn };

// The commands that set one control flag, row for row as the 8086 viewer's flagCommands:
// the command, its flag, the value.
struct FlagCommand {
    std::uint8_t letter;
    std::uint8_t state::ControlFlags::*flag;
    std::uint8_t value;
    Reach reach;
};
using Flags = state::ControlFlags;
constexpr FlagCommand flagCommands[] = {
    {'O', &Flags::textHidden, 0xFF, Reach::Drawing},
    {'N', &Flags::textHidden, 0, Reach::Drawing},
    {'P', &Flags::keysRestricted, 1, Reach::Drawing},
    {'R', &Flags::keysRestricted, 0, Reach::Drawing},
    {'Q', &Flags::quitRequested, 0xFF, Reach::HandsOn},
    {'S', &Flags::autoScrollRequest, request::forward, Reach::HandsOn},
    {'B', &Flags::autoScrollRequest, request::backward, Reach::HandsOn},
    {'Z', &Flags::autoScrollRequest, request::restartAtTop, Reach::HandsOn},
};

// The commands with a handler of their own, in the order the 8086 viewer tells them apart
// after its flag table: U, D, T and X end the drawing with a transfer, as "{" does after
// copying its text.
struct HandledCommand {
    std::uint8_t letter;
    CommandOutcome (*obey)(const LineContext&, std::size_t position);
    Reach reach;
};
constexpr HandledCommand handledCommands[] = {
    {'U', endWith<transfer::ScrollUpThenRedraw>, Reach::HandsOn},
    {'D', endWith<transfer::ScrollDownThenRedraw>, Reach::HandsOn},
    {'T', endWith<transfer::GoToTop>, Reach::HandsOn},
    {'X', runCommand, Reach::HandsOn},
    {'{', searchText, Reach::HandsOn},
    {'W', waitForKey, Reach::Drawing},
    {'H', setHeader, Reach::Drawing},
    {'F', setFooter, Reach::Drawing},
};

// "0" to "9" leave the label for the main loop to jump to.
bool isLabelCommand(std::uint8_t letter) {
    return letter >= '0' && letter <= '9';
}

template <typename Row>
const Row* findCommand(std::span<const Row> rows, std::uint8_t letter) {
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.letter == letter; });
    return row == rows.end() ? nullptr : &*row;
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

bool isEmbeddedCommand(std::uint8_t letter) {
    return isLabelCommand(letter) || findCommand<FlagCommand>(flagCommands, letter) != nullptr ||
           findCommand<HandledCommand>(handledCommands, letter) != nullptr;
}

bool handsControlOn(std::uint8_t letter) {
    const auto* flag = findCommand<FlagCommand>(flagCommands, letter);
    const auto* handled = findCommand<HandledCommand>(handledCommands, letter);
    return isLabelCommand(letter) || (flag != nullptr && flag->reach == Reach::HandsOn) ||
           (handled != nullptr && handled->reach == Reach::HandsOn);
}

CommandOutcome obeyEmbeddedCommand(const LineContext& context, std::size_t position) {
    auto& state = context.state;
    const std::uint8_t command = context.image.text[position++];
    if (state.cycleGuard.suppressing && handsControlOn(command)) {
        return passOver(context.image.text, command, position);
    }
    if (const auto* flag = findCommand<FlagCommand>(flagCommands, command)) {
        state.flags.*(flag->flag) = flag->value;
    } else if (const auto* handled = findCommand<HandledCommand>(handledCommands, command)) {
        return handled->obey(context, position);
    } else if (isLabelCommand(command)) {
        state.flags.pendingLabel = command;
    }
    return goOn(position);
}

}  // namespace selfdoc::markup
