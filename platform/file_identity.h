// Which file a name reaches, told by the file itself rather than by its name: a hard link,
// a symbolic link, "./" or, on Windows, another spelling of the name all reach the same
// identity. Each host fills it from what it has: the device and the inode on POSIX, the
// volume's serial number and the file index on Windows.
#pragma once

#include <cstdint>
#include <optional>

namespace selfdoc::platform {

struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The files that no write of the viewer may replace: the running program and the file the
// document shown was read from. Each is known by its identity, taken when it was opened, so
// that any name that reaches it later, or a rename of it, is refused all the same.
class ProtectedFiles {
  public:
    void protectProgram(const std::optional<FileIdentity>& identity) { program_ = identity; }
    // The document's file replaces the one before: a save that put a new file in the old
    // one's place moves the protection to it.
    void protectDocument(const std::optional<FileIdentity>& identity) { document_ = identity; }
    // A name that reaches no file (none) is never protected: a new file harms nothing.
    bool holds(const std::optional<FileIdentity>& identity) const {
        return identity && (identity == program_ || identity == document_);
    }

  private:
    std::optional<FileIdentity> program_;
    std::optional<FileIdentity> document_;
};

}  // namespace selfdoc::platform
