// Temporary folders and file contents for tests.
#include "support/files.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace selfdoc::testing {

TemporaryFolder::TemporaryFolder() {
    char name[] = "/tmp/sdXXXXXX";
    if (mkdtemp(name) == nullptr) {
        throw std::runtime_error("no temporary folder can be made under /tmp");
    }
    path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace selfdoc::testing
