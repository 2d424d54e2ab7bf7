// Replacing a file whole on the host: the new contents go to a temporary file beside the
// target, reach the disk, and only then are renamed over it, so the target is always either
// its old self or the complete new file. Links are followed to the file they name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/result.h"

namespace selfdoc::platform::host {

// The file a path names once every symbolic link on the way has been followed, also when
// the last link points at nothing yet; none when the links loop or cannot be read.
std::optional<std::string> followLinks(const std::string& path);

class FileReplacement {
  public:
    // Starts replacing the file. Refused, with the reason and nothing touched,
    // when the target exists and is not a regular file (a folder, a FIFO, a device, a
    // socket), is read-only, or no temporary file can be made beside it. mode: the new
    // file's permissions; without it an existing file keeps its own, a new one gets 0666
    // less the umask.
    static Result<FileReplacement> start(const std::string& path, std::optional<unsigned> mode);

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
    FileReplacement(int fd, std::string temporary, std::string target, std::string shownName);
    void discard();

    int fd_ = -1;
    std::string temporary_;
    std::string target_;
    std::string shownName_;  // the name as it was given, for messages
    std::string failure_;    // the first write error
};

}  // namespace selfdoc::platform::host
