// Files replaced whole: links followed, refusals made before anything is touched, and an
// unfinished or failed replacement that leaves the target and no temporary behind.
#include "platform/host/replace_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace selfdoc::platform::host {
namespace {

namespace fs = std::filesystem;

class ReplaceFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::path(::testing::TempDir()) /
                  ("replace-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::string put(const std::string& name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
    static std::string contentOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }
    static std::span<const std::uint8_t> bytesOf(const std::string& text) {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }
    // Replaces the file's contents; the error, empty on success.
    static std::string replace(const std::string& file, const std::string& text) {
        std::string error;
        auto replacement = FileReplacement::start(file, std::nullopt, error);
        if (!replacement) {
            return error;
        }
        replacement->write(bytesOf(text));
        return replacement->finish();
    }

    fs::path folder_;
};

TEST_F(ReplaceFile, LinksAreFollowedAlsoToAFileNotThereYet) {
    put("target", "old");
    fs::create_symlink("target", path("link"));
    fs::create_symlink("link", path("link-to-link"));
    fs::create_symlink("not-yet", path("dangling"));
    EXPECT_EQ(replace(path("link-to-link"), "new"), "");
    EXPECT_EQ(replace(path("dangling"), "made"), "");
    EXPECT_TRUE(fs::is_symlink(path("link")) && fs::is_symlink(path("link-to-link")));
    EXPECT_TRUE(fs::is_symlink(path("dangling")));
    EXPECT_EQ(contentOf(path("target")), "new");
    EXPECT_EQ(contentOf(path("not-yet")), "made");

    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));
    EXPECT_NE(replace(path("loop-a"), "x").find("links"), std::string::npos);
}

TEST_F(ReplaceFile, AnUnfinishedOrFailedReplacementLeavesTheTargetAndNoTemporary) {
    const std::string target = put("target", "old contents");
    {
        std::string error;
        auto unfinished = FileReplacement::start(target, std::nullopt, error);
        ASSERT_TRUE(unfinished) << error;
        unfinished->write(bytesOf("half"));
        EXPECT_EQ(entries(), 2u);  // the temporary stands beside the target meanwhile
    }
    EXPECT_EQ(contentOf(target), "old contents");
    EXPECT_EQ(entries(), 1u);

    // A write limit makes the write fail halfway, as a full disk does.
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string error = replace(target, std::string(10000, 'n'));
        ::_exit(error.find("cannot be written") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(contentOf(target), "old contents");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceFile, ARegularFileKeepsItsModeAndANamedModeIsGiven) {
    const std::string kept = put("kept", "x");
    ::chmod(kept.c_str(), 0604);
    EXPECT_EQ(replace(kept, "y"), "");
    struct stat status {};
    ::stat(kept.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0604u);

    std::string error;
    auto program = FileReplacement::start(path("program"), 0755, error);
    ASSERT_TRUE(program) << error;
    EXPECT_EQ(program->finish(), "");
    ::stat(path("program").c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0755u);
}

TEST_F(ReplaceFile, WhatIsNotAWritableRegularFileIsRefusedUntouched) {
    fs::create_directory(path("folder"));
    ::mkfifo(path("fifo").c_str(), 0644);
    const std::string readOnly = put("read-only", "kept");
    ::chmod(readOnly.c_str(), 0444);
    for (const std::string& name :
         {path("folder"), path("fifo"), readOnly, std::string("/dev/null"), path("missing/file")}) {
        std::string error;
        EXPECT_FALSE(FileReplacement::start(name, std::nullopt, error)) << name;
        EXPECT_EQ(error.rfind(name + ": ", 0), 0u) << error;
    }
    EXPECT_TRUE(fs::is_empty(path("folder")));
    EXPECT_TRUE(fs::is_fifo(path("fifo")));
    EXPECT_EQ(contentOf(readOnly), "kept");
    EXPECT_EQ(entries(), 3u);
}

}  // namespace
}  // namespace selfdoc::platform::host
