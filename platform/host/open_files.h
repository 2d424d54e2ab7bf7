// The files a program on the host has open through DOS's handles: each one a file being
// replaced whole, or the pipe to the print spooler when the name was a printer's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"
#include "platform/host/processes.h"
#include "platform/host/replace_file.h"
#include "platform/machine.h"

namespace selfdoc::platform::host {

class OpenFiles {
  public:
    OpenFiles() = default;
    ~OpenFiles() { abandon(); }
    OpenFiles(const OpenFiles&) = delete;
    OpenFiles& operator=(const OpenFiles&) = delete;

    // The files no name may replace from now on (platform/file_identity.h).
    ProtectedFiles& protectedFiles() { return protected_; }
    // The printer names go to the print spooler; any other name starts a replacement of that
    // file. None when neither can start, and for a protected file.
    std::optional<FileHandle> create(std::string_view path);
    // The count of bytes taken; 0 for a handle not open.
    std::size_t write(FileHandle handle, std::span<const std::uint8_t> bytes);
    // True when the file is complete: a printed file once the spooler has taken it all, a
    // replaced one once it is on the disk in place of the old.
    bool close(FileHandle handle);
    // At the end of a run: every print job handed to the spooler as it stands. A replacement
    // still open is dropped with the table, its target left as it was.
    void abandon();

  private:
    struct OpenFile {
        FileHandle handle = 0;
        std::optional<FileReplacement> replacement;
        PrintJob printJob;  // when the name was a printer's
    };

    std::optional<FileHandle> openPrinter(std::string_view path);
    std::optional<FileHandle> startReplacing(std::string_view path);
    FileHandle remember(OpenFile file);
    std::vector<OpenFile>::iterator find(FileHandle handle);

    ProtectedFiles protected_;
    // The viewer holds one file open at a time: a list searched in turn is all a table needs,
    // and spares the runtime a tree's code.
    std::vector<OpenFile> files_;
    FileHandle nextHandle_ = 1;
};

}  // namespace selfdoc::platform::host
