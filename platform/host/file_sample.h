// A file read once, from its start, within bounds: its first bytes and, where they are not
// the whole file, its last. Every way of telling what a file holds works on these bytes, so
// a FIFO or a pipe is read as a regular file is, and nothing is opened twice.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/result.h"

namespace selfdoc::platform::host {

struct FileSample {
    std::vector<std::uint8_t> head;  // the first bytes
    std::vector<std::uint8_t> tail;  // the last bytes, when the head is not the whole file
    std::uint64_t size = 0;          // the file's length, or how far a stream was read
    bool ended = true;               // false: a stream left unread after its head
    // The file read, whatever it is named later.
    std::optional<FileIdentity> identity;

    bool whole() const { return ended && head.size() == size; }
    // The bytes at the end of the file: the tail, or the whole file.
    std::span<const std::uint8_t> last() const { return whole() ? head : tail; }
    // The bytes from the offset, when the sample holds all of them; none otherwise.
    std::span<const std::uint8_t> range(std::uint64_t offset, std::uint64_t length) const;
};

struct SampleBounds {
    std::size_t head = 0;    // at most this many bytes from the start
    std::size_t tail = 0;    // and this many at the end
    std::uint64_t read = 0;  // a file that gives more bytes than this is refused as too large
};

// Which files a reader takes. A FIFO is waited on until its writer opens it, as a reader of
// a pipe expects; a reader that must never wait (a watch, whose file anything may be renamed
// over) takes regular files only, and opens what it finds without blocking to tell.
enum class FileKinds { Any, RegularOnly };

// Reads the head; then, when the file goes on and wantsTail says its last bytes matter,
// the tail: a regular file skips to it, a stream is read through to its end. A folder, an
// unreadable file, a stream past its bound and a file of a kind not taken are refused,
// naming the file.
Result<FileSample> sampleFile(const std::string& path, const SampleBounds& bounds,
                              const std::function<bool(std::span<const std::uint8_t>)>& wantsTail,
                              FileKinds kinds = FileKinds::Any);

}  // namespace selfdoc::platform::host
