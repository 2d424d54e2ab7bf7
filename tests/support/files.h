// Files for tests: a private temporary folder that goes when the test ends (also when it
// fails by an exception), a file's contents, and text as bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace selfdoc::testing {

class TemporaryFolder {
  public:
    // A new folder under /tmp with a short name, since a name typed at the write prompt holds
    // 64 characters at most. Throws when none can be made: a test never falls back to a
    // shared folder.
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The whole file, empty when it cannot be read.
std::string contentOf(const std::string& path);

std::span<const std::uint8_t> bytesOf(std::string_view text);

}  // namespace selfdoc::testing
