// Telling when a file has been saved again: written in place and closed, or replaced by
// renaming another file over it, as editors do both. Watches the file's folder (inotify), so
// a file replaced by rename goes on being watched.
#pragma once

#include <string>

#include "platform/result.h"

namespace selfdoc::platform::host {

class FileWatch {
  public:
    static Result<FileWatch> start(const std::string& path);
    FileWatch(FileWatch&& other) noexcept;
    FileWatch& operator=(FileWatch&&) = delete;
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    ~FileWatch();

    // Readable when something happened in the folder.
    int fd() const { return fd_; }
    // Reads what happened without waiting; true when the file was saved again.
    bool takeChange();

  private:
    FileWatch(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

    int fd_ = -1;
    std::string name_;  // the file's name within its folder
};

}  // namespace selfdoc::platform::host
