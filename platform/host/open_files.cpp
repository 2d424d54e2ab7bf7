#include "platform/host/open_files.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/host/host_files.h"
#include "platform/host/write_all.h"

namespace selfdoc::platform::host {

FileHandle OpenFiles::remember(OpenFile file) {
    file.handle = nextHandle_;
    files_.push_back(std::move(file));
    return nextHandle_++;
}

std::vector<OpenFiles::OpenFile>::iterator OpenFiles::find(FileHandle handle) {
    return std::find_if(files_.begin(), files_.end(),
                        [&](const OpenFile& file) { return file.handle == handle; });
}

// The spooler is started without a shell, its output discarded.
std::optional<FileHandle> OpenFiles::openPrinter(std::string_view path) {
    auto job = startPrintJob(*printerDestination(path));
    if (!job) {
        return std::nullopt;
    }
    OpenFile printer;
    printer.printJob = *job;
    return remember(std::move(printer));
}

// A file is never written in place: the text goes to a new file beside it that replaces it
// only once complete, so a failure leaves it whole. Anything but a regular file is refused
// before it is opened, so nothing blocks. A protected file is refused before anything is
// made beside it, by whichever name, link or path it is reached.
std::optional<FileHandle> OpenFiles::startReplacing(std::string_view path) {
    if (protected_.holds(fileIdentity(std::string(path)))) {
        return std::nullopt;
    }
    auto replacement = FileReplacement::start(std::string(path), NewFileMode::Ordinary);
    if (!replacement) {
        return std::nullopt;
    }
    OpenFile file;
    file.replacement = std::move(*replacement);
    return remember(std::move(file));
}

std::optional<FileHandle> OpenFiles::create(std::string_view path) {
    return printerDestination(path) ? openPrinter(path) : startReplacing(path);
}

std::size_t OpenFiles::write(FileHandle handle, std::span<const std::uint8_t> bytes) {
    const auto file = find(handle);
    if (file == files_.end()) {
        return 0;
    }
    if (file->replacement) {
        return file->replacement->write(bytes);
    }
    return writeAll(file->printJob.fd, bytes);
}

bool OpenFiles::close(FileHandle handle) {
    auto file = find(handle);
    if (file == files_.end()) {
        return false;
    }
    bool completed = true;
    if (file->replacement) {
        completed = file->replacement->finish().has_value();
    } else {
        completed = finishPrintJob(file->printJob);
    }
    files_.erase(file);
    return completed;
}

void OpenFiles::abandon() {
    for (OpenFile& file : files_) {
        finishPrintJob(file.printJob);
    }
}

}  // namespace selfdoc::platform::host
