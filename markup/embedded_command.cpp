#include "markup/embedded_command.h"

#include <algorithm>

#include "viewer/cycle_guard.h"
#include "viewer/drawing.h"
#include "viewer/status_line.h"

namespace selfdoc::markup {
namespace {

using viewer::Transfer;
namespace request = viewer::request;

constexpr std::uint8_t escape = 0x1B;
constexpr std::size_t footerCells = 63;

CommandOutcome goOn(std::size_t position) {
    return {false, position};
}

CommandOutcome endDrawing(viewer::Viewer& viewer, Transfer transfer, std::size_t position = 0) {
    viewer.state.transfer = transfer;
    viewer.state.commandPosition = position;
    return {true, position};
}

// The bytes from position up to a "}" or CR, which is consumed and not copied; they are
// copied raw, markup and all, into the cells, as many as fit. Returns the position after.
template <typename Cells>
std::size_t copyBracedText(const std::vector<std::uint8_t>& text, std::size_t position,
                           Cells& cells, std::size_t room) {
    std::size_t copied = 0;
    for (std::uint8_t byte = text[position++]; byte != '}' && byte != '\r';
         byte = text[position++]) {
        if (copied < room) {
            cells[copied++] = byte;
        }
    }
    return position;
}

std::size_t skipBracedText(const std::vector<std::uint8_t>& text, std::size_t position) {
    while (text[position] != '}' && text[position] != '\r') {
        ++position;
    }
    return position + 1;
}

// Waiting keys are discarded first; Esc ends the program with the screen as far as drawn.
// The key is the reader's chance to act, so a slide loop of waits goes on round after round.
CommandOutcome waitForKey(viewer::Viewer& viewer, std::size_t position) {
    while (viewer.machine.peekKey()) {
        viewer.machine.waitKey();
    }
    const bool escaped = viewer.machine.waitKey().character == escape;
    viewer::readerCanAct(viewer);
    if (escaped) {
        return endDrawing(viewer, Transfer::Exit);
    }
    return goOn(position);
}

// The header and footer texts: the first blanked cells of the line are blanked, the byte
// after the letter is taken whatever it is, and a braced text is copied in and drawn at once.
template <std::size_t Size>
CommandOutcome setLineText(viewer::Viewer& viewer, std::size_t position,
                           std::array<std::uint8_t, Size>& line, std::size_t blanked,
                           void (*draw)(viewer::Viewer&)) {
    std::fill_n(line.begin(), blanked, ' ');
    if (viewer.image.text[position++] != '{') {
        return goOn(position);
    }
    position = copyBracedText(viewer.image.text, position, line, line.size());
    draw(viewer);
    return goOn(position);
}

CommandOutcome setHeader(viewer::Viewer& viewer, std::size_t position) {
    auto& header = viewer.state.headerLine;
    return setLineText(viewer, position, header, header.size(), viewer::drawHeaderLine);
}

// The footer keeps the Row and Col fields unless its text runs on over them.
CommandOutcome setFooter(viewer::Viewer& viewer, std::size_t position) {
    return setLineText(viewer, position, viewer.state.statusLine, footerCells,
                       viewer::drawStatusLine);
}

// Up to 63 bytes, then one or two cells emptied behind them; later cells keep what they
// held. The view moves one line on before the search starts.
CommandOutcome searchText(viewer::Viewer& viewer, std::size_t position) {
    auto& field = viewer.state.searchString;
    const auto& text = viewer.image.text;
    field.capacity = 63;
    std::size_t copied = 0;
    while (copied < field.capacity) {
        const std::uint8_t byte = text[position++];
        if (byte == '}' || byte == '\r') {
            break;
        }
        field.cells[copied++] = byte;
    }
    field.cells[copied] = 0;
    if (copied + 1 <= field.capacity) {
        field.cells[copied + 1] = 0;
    }
    auto& top = viewer.state.view.topLine;
    top = static_cast<std::int16_t>(top + 1);
    return endDrawing(viewer, Transfer::Search);
}

bool isTransferOrRequest(std::uint8_t command) {
    return std::string_view("UDTX{QSBZ0123456789").find(static_cast<char>(command)) !=
           std::string_view::npos;
}

// A command that would hand control on or leave a request, met in a drawing that the cycle
// guard holds back: it takes the bytes it would take, and does nothing.
CommandOutcome passOver(viewer::Viewer& viewer, std::uint8_t command, std::size_t position) {
    const auto& text = viewer.image.text;
    if (command == '{') {
        return goOn(skipBracedText(text, position));
    }
    if (command == 'X' && text[position] == '{') {
        return goOn(skipBracedText(text, position + 1));
    }
    return goOn(position);
}

}  // namespace

CommandOutcome obeyEmbeddedCommand(viewer::Viewer& viewer, std::size_t position) {
    auto& flags = viewer.state.flags;
    const std::uint8_t command = viewer.image.text[position++];
    if (viewer.state.cycleGuard.suppressing && isTransferOrRequest(command)) {
        return passOver(viewer, command, position);
    }
    switch (command) {
        case 'U':
            return endDrawing(viewer, Transfer::ScrollUpThenRedraw);
        case 'D':
            return endDrawing(viewer, Transfer::ScrollDownThenRedraw);
        case 'T':
            return endDrawing(viewer, Transfer::GoToTop);
        case 'X':
            return endDrawing(viewer, Transfer::RunCommandThenTop, position);
        case '{':
            return searchText(viewer, position);
        case 'W':
            return waitForKey(viewer, position);
        case 'H':
            return setHeader(viewer, position);
        case 'F':
            return setFooter(viewer, position);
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
