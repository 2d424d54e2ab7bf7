// Files replaced whole: the temporary file beside the target, its flush and its rename.
#include "platform/host/replace_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/host/write_all.h"

namespace selfdoc::platform::host {
namespace {

constexpr int mostLinksFollowed = 40;  // as the kernel allows before ELOOP
constexpr int temporaryNameTries = 32;

std::string withReason(const std::string& name, const char* what, int error) {
    return name + ": " + what + ": " + std::strerror(error);
}

// Why an existing target cannot be replaced; empty when it can.
std::string refusalOf(const struct stat& target) {
    if (S_ISDIR(target.st_mode)) {
        return "is a folder, not a regular file";
    }
    if (!S_ISREG(target.st_mode)) {
        return "is not a regular file (a device, FIFO or socket) and is left alone";
    }
    return {};
}

// The parts of a path, taken apart as strings: the runtime of a packed document writes files
// too, and carries no std::filesystem.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    const auto end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// printf's "%08x", without printf.
std::string eightHexDigits(unsigned value) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (int shift = 28; shift >= 0; shift -= 4) {
        text.push_back(digits[(value >> shift) & 0xFu]);
    }
    return text;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The kernel's random bytes, or the clock where they cannot be had: names need only differ.
// std::random_device would do the same and bring 3.5 KB of std::system_error along.
std::uint32_t randomWord() {
    std::uint32_t value = 0;
    if (::getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        value = static_cast<std::uint32_t>(now.tv_nsec) ^ static_cast<std::uint32_t>(now.tv_sec);
    }
    return value;
}

// A new file in the folder, named so that no other file is met; -1 when none can be made,
// with errno telling why. Its name is short and of one length, whatever the target's: a
// target's name may be as long as the file system allows. It is made with the mode a new
// file gets, so that the umask applies as it does to any new file.
int createTemporary(int folder, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < temporaryNameTries; ++attempt) {
        name = ".selfdoc-" + eightHexDigits(randomWord()) + ".tmp";
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The rename is made durable too; a folder that cannot be flushed changes nothing written.
void flushFolder(int folder) {
    const int opened = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened >= 0) {
        ::fsync(opened);
        ::close(opened);
    }
}

// A file replaced keeps its owner and group, then its mode (a change of owner clears the
// set-user-ID bits, so the mode comes last), where the process may set them: another user's
// file, written through a group, becomes the writer's.
void keepOwnerAndMode(int fd, const struct stat& existing) {
    [[maybe_unused]] const int owned = ::fchown(fd, existing.st_uid, existing.st_gid);
    [[maybe_unused]] const int moded = ::fchmod(fd, existing.st_mode & 07777);
}

}  // namespace

std::optional<std::string> followLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < mostLinksFollowed; ++hop) {
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return current;
        }
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), buffer, sizeof buffer);
        if (length < 0) {
            return std::nullopt;
        }
        const std::string next(buffer, static_cast<std::size_t>(length));
        current = !next.empty() && next.front() == '/' ? next : inFolder(folderOf(current), next);
    }
    return std::nullopt;
}

namespace {

// The target the links lead to, what is there, and whether it may be replaced.
struct Target {
    std::string path;
    bool exists = false;
    struct stat existing {};
    std::string refusal;  // empty: it may be replaced
};

Target targetOf(const std::string& path) {
    Target target;
    const auto followed = followLinks(path);
    if (!followed) {
        target.refusal = path + ": its links cannot be followed to a file";
        return target;
    }
    target.path = *followed;
    target.exists = ::lstat(target.path.c_str(), &target.existing) == 0;
    const std::string kind = target.exists ? refusalOf(target.existing) : std::string();
    // The read-only mark holds also for a user whom the system would let write anyway.
    if (!kind.empty()) {
        target.refusal = path + ": " + kind;
    } else if (target.exists && ((target.existing.st_mode & 0222) == 0 ||
                                 ::access(target.path.c_str(), W_OK) != 0)) {
        target.refusal = path + ": is read-only";
    }
    return target;
}

}  // namespace

std::optional<std::string> replacementRefusal(const std::string& path) {
    Target target = targetOf(path);
    return target.refusal.empty() ? std::nullopt : std::optional(std::move(target.refusal));
}

Result<FileReplacement> FileReplacement::start(const std::string& path, NewFileMode mode) {
    if (path.empty()) {
        return fail("no file name given");
    }
    const Target target = targetOf(path);
    if (!target.refusal.empty()) {
        return fail(target.refusal);
    }
    const int folder = ::open(folderOf(target.path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return fail(withReason(path, "cannot be written", errno));
    }
    std::string temporary;
    const int fd = createTemporary(folder, mode == NewFileMode::Program ? 0777 : 0666, temporary);
    if (fd < 0) {
        const int error = errno;
        ::close(folder);
        return fail(withReason(path, "cannot be written", error));
    }
    FileReplacement replacement(folder, fd, temporary, fileNameOf(target.path), path);
    if (target.exists) {
        keepOwnerAndMode(fd, target.existing);
    }
    return replacement;
}

FileReplacement::FileReplacement(int folder, int fd, std::string temporary, std::string target,
                                 std::string shownName)
    : folder_(folder),
      fd_(fd),
      temporary_(std::move(temporary)),
      target_(std::move(target)),
      shownName_(std::move(shownName)),
      guard_(folder_, temporary_) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)),
      shownName_(std::move(other.shownName_)),
      failure_(std::move(other.failure_)),
      guard_(std::move(other.guard_)) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this != &other) {
        discard();
        folder_ = std::exchange(other.folder_, -1);
        fd_ = std::exchange(other.fd_, -1);
        temporary_ = std::move(other.temporary_);
        target_ = std::move(other.target_);
        shownName_ = std::move(other.shownName_);
        failure_ = std::move(other.failure_);
        guard_ = std::move(other.guard_);
    }
    return *this;
}

FileReplacement::~FileReplacement() {
    discard();
}

// The guard lets go only once the temporary file is gone, and before its folder closes.
void FileReplacement::closeFolder() {
    guard_.release();
    if (folder_ >= 0) {
        ::close(std::exchange(folder_, -1));
    }
}

void FileReplacement::discard() {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
        ::unlinkat(folder_, temporary_.c_str(), 0);
    }
    closeFolder();
}

std::size_t FileReplacement::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || !failure_.empty()) {
        return 0;
    }
    const std::size_t written = writeAll(fd_, bytes);
    if (written < bytes.size()) {
        failure_ = withReason(shownName_, "cannot be written", errno);
    }
    return written;
}

Result<void> FileReplacement::finish() {
    if (fd_ < 0) {
        return fail(shownName_ + ": cannot be written");
    }
    std::string error = failure_;
    if (error.empty() && ::fsync(fd_) != 0) {
        error = withReason(shownName_, "cannot be written", errno);
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && error.empty()) {
        error = withReason(shownName_, "cannot be written", errno);
    }
    if (error.empty() && ::renameat(folder_, temporary_.c_str(), folder_, target_.c_str()) != 0) {
        error = withReason(shownName_, "cannot be put in place", errno);
    }
    if (!error.empty()) {
        ::unlinkat(folder_, temporary_.c_str(), 0);
        closeFolder();
        return fail(error);
    }
    flushFolder(folder_);
    closeFolder();
    return {};
}

}  // namespace selfdoc::platform::host
