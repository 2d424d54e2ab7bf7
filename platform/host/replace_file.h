// Replacing a file whole on the host: the new contents go to a temporary file beside the
// target, reach the disk, and only then are renamed over it, so the target is always either
// its old self or the complete new file. Links are followed to the file they name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace selfdoc::platform::host {

// Writes all the bytes, going on after short and interrupted writes; the count written,
// fewer than asked only when a real error stopped it.
std::size_t writeAll(int fd, std::span<const std::uint8_t> bytes);

// The file a path names once every symbolic link on the way has been followed, also when
// the last link points at nothing yet; none when the links loop or cannot be read.
std::optional<std::string> followLinks(const std::string& path);

class FileReplacement {
  public:
    // Starts replacing the file. Refused, with the reason in error and nothing touched,
    // when the target exists and is not a regular file (a folder, a FIFO, a device, a
    // socket), is read-only, or no temporary file can be made beside it. mode: the new
    // file's permissions; without it an existing file keeps its own, a new one gets 0666
    // less the umask.
    static std::optional<FileReplacement> start(const std::string& path,
                                                std::optional<unsigned> mode, std::string& error);

    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Unfinished: the temporary file goes and the target stays as it was.
    ~FileReplacement();

    // Appends the bytes; the count stored. After a failed write nothing more is stored.
    std::size_t write(std::span<const std::uint8_t> bytes);

    // Flushes the new contents to the disk and renames them over the target. Empty on
    // success, else what went wrong, naming the file; the target is then unchanged.
    std::string finish();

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
