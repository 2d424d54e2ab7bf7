// The host's files as the selfdoc command uses them: whole files read, parts of files read,
// and files written whole so that they are either complete or not there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/host/replace_file.h"
#include "platform/result.h"

namespace selfdoc::platform::host {

// The path under which the running program can read its own file.
inline constexpr const char* ownProgramPath = "/proc/self/exe";

// The whole file, or an error that names it. A file that reports a size over the limit is
// refused before it is read, and so is a folder; one that reports none (a device, a FIFO)
// is read until it ends or gives more than the limit, and then refused at once.
Result<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::uintmax_t limit);

// The file the path reaches, its symbolic links followed; none where it reaches nothing.
std::optional<FileIdentity> fileIdentity(const std::string& path);
// The file open on the descriptor.
std::optional<FileIdentity> fileIdentity(int fd);

// The size of a regular file; none for anything else or a file that cannot be reached.
std::optional<std::uint64_t> regularFileSize(const std::string& path);

// Up to length bytes from the offset; fewer where the file ends sooner, an error that names
// the file when it cannot be read.
Result<std::vector<std::uint8_t>> readFileRange(const std::string& path, std::uint64_t offset,
                                                std::size_t length);

// Written to a temporary file beside the target, then renamed into place; on failure, what
// went wrong, naming the file. An existing target that is not a regular file is refused and
// left alone. A new file takes the mode a new one does under the umask; one replaced keeps
// its own (platform/host/replace_file.h).
Result<void> writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                 NewFileMode mode);

}  // namespace selfdoc::platform::host
