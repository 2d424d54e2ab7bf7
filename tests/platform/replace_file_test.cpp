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
        auto replacement = FileReplacement::start(file);
        if (!replacement) {
            return replacement.error().message;
        }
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
        auto unfinished = FileReplacement::start(target);
        ASSERT_TRUE(unfinished) << unfinished.error().message;
        unfinished->write(bytesOf("half"));
        EXPECT_EQ(entries(), 2u);  // the temporary stands beside the target meanwhile
    }
    EXPECT_EQ(contentOf(target), "old contents");
    EXPECT_EQ(entries(), 1u);

    // A write limit makes the write fail halfway, as a full disk does.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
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

// The umask of the test's process for the scope, as a user's shell sets it.
class UmaskForScope {
  public:
    explicit UmaskForScope(mode_t mask) : before_(::umask(mask)) {}
    ~UmaskForScope() { ::umask(before_); }
    UmaskForScope(const UmaskForScope&) = delete;
    UmaskForScope& operator=(const UmaskForScope&) = delete;

  private:
    mode_t before_;
};

mode_t modeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// A file replaced keeps its mode; a new one takes the umask, as any program's new file does.
TEST_F(ReplaceFile, ARegularFileKeepsItsModeAndANewOneTakesTheUmask) {
    const std::string kept = put("kept", "x");
    ::chmod(kept.c_str(), 0604);
    EXPECT_EQ(replace(kept, "y"), "");
    EXPECT_EQ(modeOf(kept), 0604u);

    const struct {
        mode_t umask;
        NewFileMode kind;
        mode_t mode;
    } cases[] = {
        {022, NewFileMode::Ordinary, 0644}, {022, NewFileMode::Program, 0755},
        {077, NewFileMode::Ordinary, 0600}, {077, NewFileMode::Program, 0700},
        {002, NewFileMode::Program, 0775},
    };
    for (const auto& c : cases) {
        const std::string name =
            path("new-" + std::to_string(c.umask) + "-" + std::to_string(static_cast<int>(c.kind)));
        {
            const UmaskForScope mask(c.umask);
            auto made = FileReplacement::start(name, c.kind);
            ASSERT_TRUE(made) << made.error().message;
            EXPECT_TRUE(made->finish());
        }
        EXPECT_EQ(modeOf(name), c.mode) << name;
        // Replaced again under another umask, as a program: it keeps the mode it has.
        const UmaskForScope mask(0);
        auto again = FileReplacement::start(name, NewFileMode::Program);
        ASSERT_TRUE(again) << again.error().message;
        EXPECT_TRUE(again->finish());
        EXPECT_EQ(modeOf(name), c.mode) << name;
    }
}

// The longest name a file system takes is replaced as any other: the temporary file's name
// does not grow with it.
TEST_F(ReplaceFile, ANameAsLongAsTheFileSystemTakesIsReplaced) {
    const std::string longest(255, 'n');
    EXPECT_EQ(replace(path(longest), "first"), "");
    EXPECT_EQ(replace(path(longest), "second"), "");
    EXPECT_EQ(contentOf(path(longest)), "second");
    EXPECT_EQ(entries(), 1u);
}

// A signal that ends the program while the temporary file is written removes it, and the
// program then ends by that signal as it would have; the target stays as it was. An ignored
// signal stays ignored and ends nothing.
TEST_F(ReplaceFile, ASignalThatEndsTheProgramRemovesTheTemporaryFile) {
    const std::string target = put("target", "old contents");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGXFSZ}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            std::signal(signal, SIG_DFL);
            auto replacement = FileReplacement::start(target);
            if (!replacement) {
                ::_exit(3);
            }
            replacement->write(bytesOf(std::string(100000, 'n')));
            ::raise(signal);
            ::_exit(4);  // not reached: the signal ends the child
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " " << status;
        EXPECT_EQ(contentOf(target), "old contents") << signal;
        EXPECT_EQ(entries(), 1u) << signal;
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        std::signal(SIGHUP, SIG_IGN);
        auto replacement = FileReplacement::start(target);
        replacement->write(bytesOf("new"));
        ::raise(SIGHUP);
        ::_exit(replacement->finish() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceFile, WhatIsNotAWritableRegularFileIsRefusedUntouched) {
    fs::create_directory(path("folder"));
    ::mkfifo(path("fifo").c_str(), 0644);
    const std::string readOnly = put("read-only", "kept");
    ::chmod(readOnly.c_str(), 0444);
    for (const std::string& name :
         {path("folder"), path("fifo"), readOnly, std::string("/dev/null"), path("missing/file")}) {
        const auto refused = FileReplacement::start(name);
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().message.rfind(name + ": ", 0), 0u) << refused.error().message;
    }
    EXPECT_TRUE(fs::is_empty(path("folder")));
    EXPECT_TRUE(fs::is_fifo(path("fifo")));
    EXPECT_EQ(contentOf(readOnly), "kept");
    EXPECT_EQ(entries(), 3u);
}

}  // namespace
}  // namespace selfdoc::platform::host
