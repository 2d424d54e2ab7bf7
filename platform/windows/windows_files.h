// The host's files on Windows, for the runtime of a packed Windows program: its own file
// read in parts, T's files replaced whole through a temporary file beside them, and the
// printer devices LPT1 and LPT2. Names are UTF-8 here and UTF-16 at the API. Built only for
// Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/result.h"

namespace selfdoc::platform::windows {

// A Windows handle, closed when it goes.
class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(void* handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept;
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle();

    void* get() const { return handle_; }
    bool valid() const;
    void* release();
    void close();

  private:
    void* handle_ = nullptr;
};

// The running program's own file, as Windows names it.
std::optional<std::string> ownProgramPath();

// The file the name reaches, by its volume's serial number and its file index: every
// spelling Windows takes for it ("DOC.EXE", "doc.exe.", a link) gives the same. None where
// the name reaches nothing that opens.
std::optional<FileIdentity> fileIdentity(const std::string& path);

// The size of a file on a disk; none for a folder, a device or a file that cannot be opened.
std::optional<std::uint64_t> diskFileSize(const std::string& path);

// Up to length bytes from the offset; fewer where the file ends sooner.
Result<std::vector<std::uint8_t>> readFileRange(const std::string& path, std::uint64_t offset,
                                                std::size_t length);

// Writes all the bytes to the handle; the count written, fewer only when an error stopped it,
// which GetLastError() then gives (ERROR_DISK_FULL for a write that took nothing).
std::size_t writeAll(void* handle, std::span<const std::uint8_t> bytes);

// The printer device of a printer name (platform/printer_names.h) opened for writing; none
// where it does not open.
std::optional<OwnedHandle> openPrinter(std::string_view name);

class FileReplacement {
  public:
    // Starts replacing the file; refused, with the reason and nothing touched, when the
    // name is empty, names a folder or a device, a read-only file, or when no temporary file
    // can be made beside it.
    static Result<FileReplacement> start(const std::string& path);

    FileReplacement(FileReplacement&&) noexcept = default;
    FileReplacement& operator=(FileReplacement&&) noexcept = default;
    // Unfinished: the temporary file goes and the target stays as it was.
    ~FileReplacement();

    std::size_t write(std::span<const std::uint8_t> bytes);
    // Flushes the new contents and puts them in the target's place (ReplaceFileW for a file
    // that exists, MoveFileExW for a new one). On failure the target is unchanged.
    Result<void> finish();

  private:
    FileReplacement(OwnedHandle file, std::wstring temporary, std::wstring target,
                    std::string shownName);
    void discard();

    OwnedHandle file_;
    std::wstring temporary_;
    std::wstring target_;
    std::string shownName_;
    bool failed_ = false;
};

}  // namespace selfdoc::platform::windows
