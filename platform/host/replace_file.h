// Replacing a file whole on the host: the new contents go to a temporary file beside the
// target, reach the disk, and only then are renamed over it, so the target is always either
// its old self or the complete new file. Links are followed to the file they name. The
// temporary file has a short name of its own (".selfdoc-" and eight random hex digits, then
// ".tmp"), so that any name the file system takes can be replaced, and a signal that ends the
// program removes it (platform/host/temporary_cleanup.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/host/temporary_cleanup.h"
#include "platform/result.h"

namespace selfdoc::platform::host {

// The file a path names once every symbolic link on the way has been followed, also when
// the last link points at nothing yet; none when the links loop or cannot be read.
std::optional<std::string> followLinks(const std::string& path);

// What a file that is new gets, as any program's new file does: 0666 (a program: 0777) less
// the umask. A file replaced keeps its own mode, owner and group, as far as the process may
// set them.
enum class NewFileMode { Ordinary, Program };

// Why start() would refuse the file (it is a folder, a device, a FIFO, a socket, read-only,
// or its links cannot be followed), told without anything made; none when it would not,
// also when the file is not there yet.
std::optional<std::string> replacementRefusal(const std::string& path);

class FileReplacement {
  public:
    // Starts replacing the file. Refused, with the reason and nothing touched,
    // when the target exists and is not a regular file (a folder, a FIFO, a device, a
    // socket), is read-only, or no temporary file can be made beside it.
    static Result<FileReplacement> start(const std::string& path,
                                         NewFileMode mode = NewFileMode::Ordinary);

    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Unfinished: the temporary file goes and the target stays as it was.
    ~FileReplacement();

    // Appends the bytes; the count stored. After a failed write nothing more is stored.
    std::size_t write(std::span<const std::uint8_t> bytes);

    // Flushes the new contents to the disk and renames them over the target. On failure,
    // what went wrong, naming the file; the target is then unchanged.
    Result<void> finish();

  private:
    FileReplacement(int folder, int fd, std::string temporary, std::string target,
                    std::string shownName);
    void discard();
    void closeFolder();

    int folder_ = -1;        // the target's folder (O_PATH): the temporary file is made there
    int fd_ = -1;            // the temporary file, open for writing
    std::string temporary_;  // its name in the folder
    std::string target_;     // the target's name in the folder
    std::string shownName_;  // the name as it was given, for messages
    std::string failure_;    // the first write error
    TemporaryGuard guard_;   // removes the temporary file when a signal ends the program
};

}  // namespace selfdoc::platform::host
