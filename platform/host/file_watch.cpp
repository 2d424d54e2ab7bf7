// inotify on the folder: a close after writing, or a name moved in, for the file's name.
#include "platform/host/file_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace selfdoc::platform::host {

Result<FileWatch> FileWatch::start(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return fail(std::string("cannot watch files: ") + std::strerror(errno));
    }
    if (::inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        const int error = errno;
        ::close(fd);
        return fail(folder + ": cannot be watched: " + std::strerror(error));
    }
    return FileWatch(fd, file.filename().string());
}

FileWatch::FileWatch(FileWatch&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

FileWatch::~FileWatch() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool FileWatch::takeChange() {
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    while (true) {
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count <= 0) {
            return changed;  // nothing more for now (EAGAIN), or the watch has failed
        }
        for (ssize_t at = 0; at < count;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            if (event.len > 0 && name_ == std::string(name, ::strnlen(name, event.len))) {
                changed = true;
            }
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
}

}  // namespace selfdoc::platform::host
