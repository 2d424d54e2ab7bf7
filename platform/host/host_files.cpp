// Reading outside files within a bound, and writing whole files through a replacement.
#include "platform/host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host/replace_file.h"

namespace selfdoc::platform::host {
namespace {

// Reads files whole or in part, tells their size and identity, and writes them by replacement. The
// readers work on raw descriptors, retry a read that a signal interrupted and return their
// failures as messages naming the path. Identity and size questions answer with none instead of an
// error. writeFileAtomically leaves the work to FileReplacement and passes on its errors.
constexpr std::size_t readChunk = std::size_t{64} * 1024;

// Closes the descriptor whichever way the reading ends.
struct OpenForReading {
    int fd;
    ~OpenForReading() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

Failure tooLarge(const std::string& path, const std::string& size) {
    return fail(path + ": the file is too large (" + size + " bytes)");
}

Failure unreadable(const std::string& path) {
    return fail(path + ": cannot be read: " + std::strerror(errno));
}

// Both forms of fileIdentity go through here, so a path and a descriptor that reach the same file
// compare equal.
FileIdentity identityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

// The size a file reports is only a first check: devices and FIFOs report none, and a file
// may grow while it is read, so the reading itself stops one byte past the limit.
Result<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::uintmax_t limit) {
    const OpenForReading file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
        return unreadable(path);
    }
    if (S_ISDIR(status.st_mode)) {
        return fail(path + ": is a folder, not a file");
    }
    // Refuses a file known to be too large before any of it is read.
    if (S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) > limit) {
        return tooLarge(path, std::to_string(status.st_size));
    }
    std::vector<std::uint8_t> bytes;
    while (bytes.size() <= limit) {
        // The one byte of room past the limit tells a full file from one too long. With a limit of
        // 100, a file of 100 bytes reads 0 next and is returned, while one of 101 ends the loop
        // and is refused.
        const std::size_t room = std::min<std::uintmax_t>(readChunk, limit + 1 - bytes.size());
        const std::size_t had = bytes.size();
        bytes.resize(had + room);
        const ssize_t count = ::read(file.fd, bytes.data() + had, room);
        if (count < 0 && errno == EINTR) {
            // Without undoing the growth, the next round would take these unfilled bytes for file
            // content.
            bytes.resize(had);
            continue;
        }
        if (count < 0) {
            return unreadable(path);
        }
        bytes.resize(had + static_cast<std::size_t>(count));
        if (count == 0) {
            return bytes;
        }
    }
    return tooLarge(path, "more than " + std::to_string(limit));
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link gives the identity of the file it leads to.
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return identityOf(status);
}

std::optional<FileIdentity> fileIdentity(int fd) {
    struct stat status {};
    // The descriptor stays with the file that was opened, even if its name has since been given to
    // another.
    if (::fstat(fd, &status) != 0) {
        return std::nullopt;
    }
    return identityOf(status);
}

// Plain POSIX reads: the runtime of a packed document reads itself with these, and carries
// neither iostreams nor std::filesystem.
std::optional<std::uint64_t> regularFileSize(const std::string& path) {
    struct stat status {};
    // A folder, a device or a FIFO gives none, just as a missing file does.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

Result<std::vector<std::uint8_t>> readFileRange(const std::string& path, std::uint64_t offset,
                                                std::size_t length) {
    const OpenForReading file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        return unreadable(path);
    }
    std::vector<std::uint8_t> bytes(length);
    std::size_t filled = 0;
    while (filled < length) {
        // pread takes its place from the arguments, so a short read resumes at offset + filled
        // without a seek.
        const ssize_t count = ::pread(file.fd, bytes.data() + filled, length - filled,
                                      static_cast<off_t>(offset + filled));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return unreadable(path);
        }
        // The file ending early is no error: 200 bytes asked from offset 900 of a 1000-byte file
        // return 100, and an offset past the end returns an empty vector. A caller that needs them
        // all must check the size.
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

Result<void> writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                 NewFileMode mode) {
    auto replacement = FileReplacement::start(path, mode);
    if (!replacement) {
        return fail(replacement.error());
    }
    replacement->write(bytes);
    return replacement->finish();
}

}  // namespace selfdoc::platform::host
