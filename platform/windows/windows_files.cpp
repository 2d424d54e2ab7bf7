// Files through CreateFileW, and files replaced whole: a temporary file in the target's
// folder, flushed, then swapped in by ReplaceFileW or moved by MoveFileExW.
#include "platform/windows/windows_files.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "platform/windows/wide_text.h"

namespace selfdoc::platform::windows {
namespace {

// One call moves at most 1 MiB, so a size_t length is cut down before it becomes the DWORD that
// ReadFile and WriteFile take. A transfer of 2.5 MiB takes at least three calls.
constexpr DWORD largestPiece = 1u << 20;

// Shares reading, writing and deletion, so a file another program has open can still be read if
// that program's own sharing allows it. Failure shows only as a handle that is not valid().
OwnedHandle openForReading(const std::wstring& path) {
    return OwnedHandle(CreateFileW(path.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Takes the thread's last error, so it must run before any other API call that could overwrite
// that value.
std::string failure(const std::string& name, const char* what) {
    return name + ": " + what + ": " + systemMessage(GetLastError());
}

// The folder part of a full path, with its last separator.
std::wstring folderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/");
    // The separator is kept for the sake of a drive's root: "C:\a.txt" gives "C:\", whereas "C:"
    // alone would mean the current folder on that drive.
    return separator == std::wstring::npos ? L"." : path.substr(0, separator + 1);
}

std::optional<std::wstring> fullPath(const std::wstring& path) {
    // With no buffer the call returns the size needed, terminating null included; with a large
    // enough one it returns the length without the null. "C:\d\a.txt" gives 11 and then 10.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return std::nullopt;
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // A result of needed or more means the path no longer fits, as when the current folder changed
    // between the two calls.
    if (length == 0 || length >= needed) {
        return std::nullopt;
    }
    full.resize(length);
    return full;
}

// Why an existing target cannot be replaced; empty when it can, or when there is none.
std::string refusalOf(const std::wstring& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    // Attributes that cannot be read count as no target; any other trouble with the path is left
    // for the later steps to report.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return "is a folder, not a regular file";
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return "is read-only";
    }
    // Opened with no access rights, only to ask what kind of object it is. A failed open is not a
    // refusal.
    const OwnedHandle existing(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr));
    if (existing.valid() && GetFileType(existing.get()) != FILE_TYPE_DISK) {
        return "is a device, not a regular file, and is left alone";
    }
    return {};
}

// DOS's device names stand for devices in every folder and with any extension.
bool namesDevice(const std::wstring& full) {
    const auto separator = full.find_last_of(L"\\/");
    std::wstring name = full.substr(separator == std::wstring::npos ? 0 : separator + 1);
    // Cut at the first dot, then trimmed, then put in upper case: "C:\docs\lpt1 .txt" becomes
    // "lpt1 ", "lpt1" and at last "LPT1", which counts as a device.
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && (name.back() == L' ' || name.back() == L':')) {
        name.pop_back();
    }
    std::transform(name.begin(), name.end(), name.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    static constexpr const wchar_t* devices[] = {L"CON", L"PRN",    L"AUX",
                                                 L"NUL", L"CONIN$", L"CONOUT$"};
    if (std::find(std::begin(devices), std::end(devices), name) != std::end(devices)) {
        return true;
    }
    // Exactly four characters, so COM1 is a device while COM10 and COMA are ordinary names.
    return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) &&
           name[3] >= L'0' && name[3] <= L'9';
}

}  // namespace

OwnedHandle& OwnedHandle::operator=(OwnedHandle&& other) noexcept {
    // Without this test, assigning a handle to itself would close it and lose it.
    if (this != &other) {
        close();
        handle_ = other.release();
    }
    return *this;
}

OwnedHandle::~OwnedHandle() {
    close();
}

bool OwnedHandle::valid() const {
    // Both values mean no handle: CreateFileW reports failure with INVALID_HANDLE_VALUE, while
    // release() and close() leave null behind.
    return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE;
}

// The caller now owns the handle and must close it; the destructor finds null and does nothing.
void* OwnedHandle::release() {
    void* handle = handle_;
    handle_ = nullptr;
    return handle;
}

void OwnedHandle::close() {
    if (valid()) {
        CloseHandle(handle_);
    }
    handle_ = nullptr;
}

std::optional<std::string> ownProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    while (path.size() <= 32768) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A path that does not fit is cut short and the buffer's full size returned, so only a
        // smaller length proves it whole. Otherwise the buffer doubles, from 260 to 520 and so on,
        // up to the loop's limit.
        if (length < path.size()) {
            path.resize(length);
            return fromWide(path);
        }
        path.resize(path.size() * 2);
    }
    return std::nullopt;
}

// Two paths that give the same volume serial number and file index lead to the same file, however
// they are spelt. FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too.
std::optional<FileIdentity> fileIdentity(const std::string& path) {
    // No access asked for: the attributes alone, also of a running program's file.
    const OwnedHandle file(
        CreateFileW(toWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &information)) {
        return std::nullopt;
    }
    return FileIdentity{
        information.dwVolumeSerialNumber,
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

std::optional<std::uint64_t> diskFileSize(const std::string& path) {
    const OwnedHandle file = openForReading(toWide(path));
    LARGE_INTEGER size{};
    BY_HANDLE_FILE_INFORMATION information{};
    // The handle is tested first, since the later calls need an open one. The type test turns away
    // pipes and consoles, which have no size on disk.
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !GetFileSizeEx(file.get(), &size)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

Result<std::vector<std::uint8_t>> readFileRange(const std::string& path, std::uint64_t offset,
                                                std::size_t length) {
    const OwnedHandle file = openForReading(toWide(path));
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!file.valid() || !SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN)) {
        return fail(failure(path, "cannot be read"));
    }
    std::vector<std::uint8_t> bytes(length);
    std::size_t got = 0;
    while (got < length) {
        DWORD read = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(length - got, largestPiece));
        if (!ReadFile(file.get(), bytes.data() + got, piece, &read, nullptr)) {
            return fail(failure(path, "cannot be read"));
        }
        // A read of zero bytes is the end of the file, not an error, so the result may be shorter
        // than asked: 20 bytes from offset 90 of a 100-byte file give 10.
        if (read == 0) {
            break;
        }
        got += read;
    }
    bytes.resize(got);
    return bytes;
}

// Returns how many bytes went out. A count below bytes.size() means failure, with the reason left
// in the thread's last error.
std::size_t writeAll(void* handle, std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        DWORD wrote = 0;
        const DWORD piece =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, largestPiece));
        if (!WriteFile(handle, bytes.data() + written, piece, &wrote, nullptr)) {
            break;
        }
        if (wrote == 0) {
            SetLastError(ERROR_DISK_FULL);  // took nothing, and said no more: as a full disk
            break;
        }
        written += wrote;
    }
    return written;
}

std::optional<OwnedHandle> openPrinter(std::string_view name) {
    // The prefix names the device itself rather than a file: LPT1 becomes "\\.\LPT1".
    const std::wstring device = L"\\\\.\\" + toWide(name);
    OwnedHandle printer(CreateFileW(device.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!printer.valid()) {
        return std::nullopt;
    }
    return printer;
}

Result<FileReplacement> FileReplacement::start(const std::string& path) {
    if (path.empty()) {
        return fail("no file name given");
    }
    const auto target = fullPath(toWide(path));
    if (!target) {
        return fail(failure(path, "is not a usable file name"));
    }
    // Tested on the full path and before anything is opened or created, so a device is never
    // touched through its name.
    if (namesDevice(*target)) {
        return fail(path + ": names a device, not a regular file, and is left alone");
    }
    if (const std::string refusal = refusalOf(*target); !refusal.empty()) {
        return fail(path + ": " + refusal);
    }
    wchar_t temporary[MAX_PATH + 1] = {};
    // A unique number of 0 makes the call pick an unused name and create the empty file, which is
    // why the next open uses TRUNCATE_EXISTING. The target's own folder keeps both files on one
    // volume, as the final swap needs.
    if (GetTempFileNameW(folderOf(*target).c_str(), L"sdc", 0, temporary) == 0) {
        return fail(failure(path, "no temporary file can be made beside it"));
    }
    OwnedHandle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        // The message is built before DeleteFileW, which could replace the last error.
        const std::string why = failure(path, "no temporary file can be made beside it");
        DeleteFileW(temporary);
        return fail(why);
    }
    return FileReplacement(std::move(file), temporary, *target, path);
}

FileReplacement::FileReplacement(OwnedHandle file, std::wstring temporary, std::wstring target,
                                 std::string shownName)
    : file_(std::move(file)),
      temporary_(std::move(temporary)),
      target_(std::move(target)),
      shownName_(std::move(shownName)) {}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::discard() {
    // A non-empty temporary_ means the temporary file is still this object's to delete; clearing
    // it makes further calls harmless. The file is closed first because it was opened without
    // sharing, which would block the deletion.
    if (!temporary_.empty()) {
        file_.close();
        DeleteFileW(temporary_.c_str());
        temporary_.clear();
    }
}

std::size_t FileReplacement::write(std::span<const std::uint8_t> bytes) {
    if (failed_ || !file_.valid()) {
        return 0;
    }
    const std::size_t written = writeAll(file_.get(), bytes);
    // One short write is final: later calls write nothing and return 0, and finish() discards the
    // file, so a text with a gap never replaces the target.
    failed_ = written != bytes.size();
    return written;
}

Result<void> FileReplacement::finish() {
    // A second call after a success also ends here, because the file has been closed by then.
    if (failed_ || !file_.valid()) {
        discard();
        return fail(shownName_ + ": the text could not be written whole");
    }
    const bool flushed = FlushFileBuffers(file_.get()) != 0;
    // Closed before the swap, since the unshared handle would keep the temporary file from being
    // renamed.
    file_.close();
    if (!flushed) {
        const std::string why = failure(shownName_, "cannot be written to the disk");
        discard();
        return fail(why);
    }
    const bool exists = GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
    // ReplaceFileW needs an existing target and carries its attributes and access rights over to
    // the new file; failing to merge those does not stop it. With no target yet, a plain move
    // does, and without MOVEFILE_REPLACE_EXISTING it fails if one has appeared meanwhile.
    const bool placed =
        exists ? ReplaceFileW(target_.c_str(), temporary_.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
               : MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!placed) {
        const std::string why = failure(shownName_, "cannot be replaced");
        discard();
        return fail(why);
    }
    // The temporary file is now the target, so the destructor must have nothing left to delete.
    temporary_.clear();
    return {};
}

}  // namespace selfdoc::platform::windows
