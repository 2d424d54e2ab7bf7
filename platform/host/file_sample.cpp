// Reading a file's head and tail through one descriptor, within bounds.
#include "platform/host/file_sample.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/host_files.h"

namespace selfdoc::platform::host {
namespace {

constexpr std::size_t readChunk = std::size_t{64} * 1024;

// Closes the descriptor whichever way the reading ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

Failure unreadable(const std::string& path) {
    return fail(path + ": cannot be read: " + std::strerror(errno));
}

// Appends up to room bytes read from the descriptor; the count, 0 at the end of the file.
Result<std::size_t> readInto(int fd, std::vector<std::uint8_t>& bytes, std::size_t room,
                             const std::string& path) {
    const std::size_t had = bytes.size();
    bytes.resize(had + room);
    for (;;) {
        const ssize_t count = ::read(fd, bytes.data() + had, room);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            bytes.resize(had);
            return unreadable(path);
        }
        bytes.resize(had + static_cast<std::size_t>(count));
        return static_cast<std::size_t>(count);
    }
}

// The bytes after the head up to the end of the file, of which the last `keep` are kept;
// a regular file skips to them. `read` counts what has been read so far.
Result<void> readTail(int fd, const struct stat& status, FileSample& sample,
                      const SampleBounds& bounds, std::uint64_t read, const std::string& path) {
    std::uint64_t offset = sample.head.size();
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    if (S_ISREG(status.st_mode) && fileSize > offset + bounds.tail) {
        offset = fileSize - bounds.tail;
        if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
            return unreadable(path);
        }
    }
    std::vector<std::uint8_t> rest;
    for (;;) {
        const auto count = readInto(fd, rest, readChunk, path);
        if (!count) {
            return fail(count.error());
        }
        if (*count == 0) {
            break;
        }
        read += *count;
        if (read > bounds.read) {
            return fail(path + ": the file is too large (more than " + std::to_string(bounds.read) +
                        " bytes)");
        }
        if (rest.size() > 2 * bounds.tail) {
            const std::size_t dropped = rest.size() - bounds.tail;
            rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dropped));
            offset += dropped;
        }
    }
    sample.size = offset + rest.size();
    if (rest.size() > bounds.tail) {
        const std::size_t dropped = rest.size() - bounds.tail;
        rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
    if (offset == sample.head.size() && !rest.empty() && rest.size() < bounds.tail) {
        // A short rest: the tail begins in the head.
        const std::size_t borrowed = std::min(bounds.tail - rest.size(), sample.head.size());
        rest.insert(rest.begin(), sample.head.end() - static_cast<std::ptrdiff_t>(borrowed),
                    sample.head.end());
    }
    sample.tail = std::move(rest);
    return {};
}

}  // namespace

std::span<const std::uint8_t> FileSample::range(std::uint64_t offset, std::uint64_t length) const {
    if (offset > size || length > size - offset) {
        return {};
    }
    if (offset + length <= head.size()) {
        return std::span(head).subspan(static_cast<std::size_t>(offset),
                                       static_cast<std::size_t>(length));
    }
    const std::uint64_t tailStart = size - tail.size();
    if (whole() || offset < tailStart) {
        return {};
    }
    return std::span(tail).subspan(static_cast<std::size_t>(offset - tailStart),
                                   static_cast<std::size_t>(length));
}

Result<FileSample> sampleFile(const std::string& path, const SampleBounds& bounds,
                              const std::function<bool(std::span<const std::uint8_t>)>& wantsTail,
                              FileKinds kinds) {
    const bool regularOnly = kinds == FileKinds::RegularOnly;
    const Descriptor file{
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK | O_NOCTTY : 0))};
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
        return unreadable(path);
    }
    if (S_ISDIR(status.st_mode)) {
        return fail(path + ": is a folder, not a file");
    }
    if (regularOnly && !S_ISREG(status.st_mode)) {
        return fail(path + (S_ISFIFO(status.st_mode) ? ": is a FIFO" : ": is a device") +
                    ", not a regular file");
    }
    FileSample sample;
    sample.identity = fileIdentity(file.fd);
    while (sample.head.size() < bounds.head) {
        const auto count = readInto(file.fd, sample.head,
                                    std::min(readChunk, bounds.head - sample.head.size()), path);
        if (!count) {
            return fail(count.error());
        }
        if (*count == 0) {
            sample.size = sample.head.size();
            return sample;
        }
    }
    if (S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) <= sample.head.size()) {
        sample.size = sample.head.size();
        return sample;
    }
    if (!wantsTail(sample.head)) {
        if (S_ISREG(status.st_mode)) {
            sample.size = static_cast<std::uint64_t>(status.st_size);
            return sample;
        }
        // A stream says whether it goes on only by giving one byte more.
        std::vector<std::uint8_t> probe;
        const auto count = readInto(file.fd, probe, 1, path);
        if (!count) {
            return fail(count.error());
        }
        sample.size = sample.head.size() + *count;
        sample.ended = *count == 0;
        return sample;
    }
    if (const auto tail = readTail(file.fd, status, sample, bounds, sample.head.size(), path);
        !tail) {
        return fail(tail.error());
    }
    return sample;
}

}  // namespace selfdoc::platform::host
