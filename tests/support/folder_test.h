// A test with a folder of its own for the files it hands the selfdoc program; the folder goes
// when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace selfdoc::testing {

class FolderTest : public ::testing::Test {
  protected:
    // Writes the file into the folder, byte for byte; gives its path.
    std::string file(const std::string& name, const std::string& content) const {
        std::string written = path(name);
        std::ofstream(written, std::ios::binary) << content;
        return written;
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    // The names of what the folder holds, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder temporary_;
    std::filesystem::path folder_{temporary_.path()};
};

}  // namespace selfdoc::testing
