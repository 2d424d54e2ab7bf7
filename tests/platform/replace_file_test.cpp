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

#include "support/files.h"

namespace selfdoc::platform::host {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::contentOf;

// Exercises FileReplacement in a fresh temporary folder for each test. Most tests put files, links
// or a FIFO there, run start, write and finish through replace(), then look at the contents, the
// modes and the number of entries. The count matters because a temporary left behind shows up as
// one entry too many.
class ReplaceFile : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::string put(const std::string& name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }
    // Replaces the file's contents; the error, empty on success.
    static std::string replace(const std::string& file, const std::string& text) {
        auto replacement = FileReplacement::start(file, std::nullopt);
        if (!replacement) {
            return replacement.error().message;
        }
        // The outcome of the write is not looked at here; a failed one has to come out of
        // finish(), which the write-limit test relies on.
        replacement->write(bytesOf(text));
        const auto finished = replacement->finish();
        return finished ? "" : finished.error().message;
    }

    // Members are initialized in the order declared, so this must stand before folder_, which
    // takes its path.
    testing::TemporaryFolder temporary_;
    fs::path folder_{temporary_.path()};
};

TEST_F(ReplaceFile, LinksAreFollowedAlsoToAFileNotThereYet) {
    put("target", "old");
    // The link text is relative and so names a file beside the link, whatever the working
    // directory is.
    fs::create_symlink("target", path("link"));
    fs::create_symlink("link", path("link-to-link"));
    fs::create_symlink("not-yet", path("dangling"));
    EXPECT_EQ(replace(path("link-to-link"), "new"), "");
    EXPECT_EQ(replace(path("dangling"), "made"), "");
    // Renaming a new file over the path as given would turn the link into a regular file; the
    // links must still be links.
    EXPECT_TRUE(fs::is_symlink(path("link")) && fs::is_symlink(path("link-to-link")));
    EXPECT_TRUE(fs::is_symlink(path("dangling")));
    EXPECT_EQ(contentOf(path("target")), "new");
    EXPECT_EQ(contentOf(path("not-yet")), "made");

    // Each link leads to the other, so following them never reaches a file and must end in an
    // error.
    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));
    EXPECT_NE(replace(path("loop-a"), "x").find("links"), std::string::npos);
}

TEST_F(ReplaceFile, AnUnfinishedOrFailedReplacementLeavesTheTargetAndNoTemporary) {
    const std::string target = put("target", "old contents");
    {
        // Leaving this block destroys the replacement without finish(), and that alone has to
        // remove the temporary.
        auto unfinished = FileReplacement::start(target, std::nullopt);
        ASSERT_TRUE(unfinished) << unfinished.error().message;
        unfinished->write(bytesOf("half"));
        EXPECT_EQ(entries(), 2u);  // the temporary stands beside the target meanwhile
    }
    EXPECT_EQ(contentOf(target), "old contents");
    EXPECT_EQ(entries(), 1u);

    // A write limit makes the write fail halfway, as a full disk does.
    const pid_t child = ::fork();
    // The limit and the ignored signal are set in a child process, so they can't affect the tests
    // that follow.
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which by default kills the process. With it
        // ignored, the write returns an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes is less than the 10000 written below, so the failure comes after part of the
        // text could be stored.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string error = replace(target, std::string(10000, 'n'));
        ::_exit(error.find("cannot be written") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An expectation failing in the child would not reach this process, so the child reports
    // through its exit status: 0 when the error was the one expected.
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
    // The mask drops the file type bits that st_mode also carries and leaves the permissions.
    EXPECT_EQ(status.st_mode & 07777, 0604u);

    auto program = FileReplacement::start(path("program"), 0755);
    ASSERT_TRUE(program) << program.error().message;
    // Finishing with nothing written is a success too and makes the file.
    EXPECT_TRUE(program->finish());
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
        const auto refused = FileReplacement::start(name, std::nullopt);
        ASSERT_FALSE(refused) << name;
        // rfind from position 0 can match only at the start, so this asks whether the message
        // begins with the name as it was given.
        EXPECT_EQ(refused.error().message.rfind(name + ": ", 0), 0u) << refused.error().message;
    }
    EXPECT_TRUE(fs::is_empty(path("folder")));
    EXPECT_TRUE(fs::is_fifo(path("fifo")));
    EXPECT_EQ(contentOf(readOnly), "kept");
    // The folder, the FIFO and the read-only file: no refusal left a temporary, and the absent
    // folder "missing" was not made.
    EXPECT_EQ(entries(), 3u);
}

}  // namespace
}  // namespace selfdoc::platform::host
