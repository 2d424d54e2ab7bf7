// The program a packed document carries: it shows the document at its own end, and does
// nothing else. It is linked against musl so that it weighs kilobytes, not megabytes.
#include <unistd.h>

#include <string>

#include "cli/document_file.h"
#include "cli/view_command.h"
#include "platform/host/host_files.h"
#include "platform/host/write_all.h"

namespace {

constexpr int fileError = 1;

int refuse(const std::string& message) {
    const std::string line = "selfdoc: " + message + "\n";
    selfdoc::platform::host::writeAll(
        STDERR_FILENO, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
    return fileError;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace selfdoc;
    // A damaged document is named by the name the reader started it with.
    const std::string startedAs =
        argc > 0 && argv[0][0] != '\0' ? argv[0] : platform::host::ownProgramPath;
    const auto packed = cli::loadSelfDisplaying(platform::host::ownProgramPath, startedAs);
    if (!packed) {
        return refuse("this program carries no document; selfdoc pack makes one");
    }
    if (!*packed) {
        return refuse(packed->error().message);
    }
    // A packed document runs its commands: running them is what its author packed it for.
    viewer::ViewerOptions options;
    options.commands.allowed = true;
    return cli::showDocument(**packed, std::move(options));
}
