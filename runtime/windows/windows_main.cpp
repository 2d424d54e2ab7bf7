// The program a packed Windows document carries: it finds its own file, reads the document
// in front of any signature at its end, and shows it on the console, or writes it out as
// plain text when its output is no console. Built by the nested mingw-w64 build.
#include <windows.h>

#include <string>

#include "image/pe_layout.h"
#include "markup/plain_text.h"
#include "platform/console/console_machine.h"
#include "platform/output_failure.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_files.h"
#include "viewer/viewer.h"

namespace {

using namespace selfdoc;

constexpr int fileError = 1;

// Whether all of the text was written; GetLastError() says why not.
bool writeTo(DWORD which, const std::string& text) {
    return platform::windows::writeAll(
               GetStdHandle(which),
               {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}) == text.size();
}

int refuse(const std::string& message) {
    writeTo(STD_ERROR_HANDLE, "selfdoc: " + message + "\r\n");
    return fileError;
}

Result<image::DocumentImage> ownDocument(const std::string& path) {
    const auto size = platform::windows::diskFileSize(path);
    const auto head = size ? platform::windows::readFileRange(path, 0, image::pe::headerBytes)
                           : Result<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{});
    const auto headers = head ? image::pe::readPeHeaders(*head) : std::nullopt;
    if (!headers) {
        return fail(path + ": cannot be read as a Windows program");
    }
    const auto readRange = [&](std::uint64_t offset, std::size_t length) {
        auto bytes = platform::windows::readFileRange(path, offset, length);
        return bytes ? std::optional(std::move(*bytes)) : std::nullopt;
    };
    auto document = image::pe::readWindowsProgram(*headers, *size, readRange);
    if (!document) {
        return fail(path + ": not a usable packed document: " + document.error().message);
    }
    return document;
}

bool outputIsConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int runOnConsole(const image::DocumentImage& document) {
    platform::console::ConsoleMachine machine;
    if (!machine.awaitUsableSize()) {
        return 0;  // the reader left before the window was large enough
    }
    // A packed document runs its commands: running them is what its author packed it for.
    viewer::ViewerOptions options;
    options.commands.allowed = true;
    viewer::Viewer viewer(machine, document, std::move(options));
    if (viewer::runViewer(viewer) == viewer::RunEnd::KeyboardClosed) {
        return 0;  // the console has gone, or the reader left at the small-window notice
    }
    return machine.exitCode().value_or(0);
}

}  // namespace

int main() {
    const auto path = platform::windows::ownProgramPath();
    if (!path) {
        return refuse("this program cannot find its own file");
    }
    const auto document = ownDocument(*path);
    if (!document) {
        return refuse(document.error().message);
    }
    if (!outputIsConsole()) {
        const std::string text = markup::plainText(*document);
        if (!writeTo(STD_OUTPUT_HANDLE, text)) {
            return refuse(
                platform::standardOutputFailure(platform::windows::systemMessage(GetLastError())));
        }
        return 0;
    }
    return runOnConsole(*document);
}
