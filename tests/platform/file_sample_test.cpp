// A file's head and tail read once, the same from a regular file and from a FIFO.
#include "platform/host/file_sample.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "support/files.h"

namespace selfdoc::platform::host {
namespace {

// Runs sampleFile on small inputs and checks the head, the tail, whole() and the error messages.
// The main table sends the same bytes through a regular file and through a FIFO, which
// sampleThroughFifo feeds from a writer thread, and expects equal answers. The tests share one set
// of bounds, so the expected strings follow from those numbers.
std::string asString(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// A head of 8 bytes, a tail of 4, and at most 64 bytes read from a stream. Changing one of these
// changes the strings and sizes expected below.
constexpr SampleBounds bounds{8, 4, 64};

// The file's bytes given through a FIFO by a writer that goes once they are written.
Result<FileSample> sampleThroughFifo(const std::string& folder, const std::string& bytes,
                                     bool wantsTail) {
    const std::string fifo = folder + "/fifo";
    ::unlink(fifo.c_str());
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs a thread of
    // its own; on one thread the open would wait for ever.
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        // The inputs are at most 100 bytes, below PIPE_BUF, so the single write goes in whole and
        // a short count is a real failure.
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    });
    auto sample = sampleFile(fifo, bounds, [&](auto) { return wantsTail; });
    // The lambda holds references to fifo and bytes, and destroying a thread not yet joined ends
    // the program, so the join comes before the return.
    writer.join();
    return sample;
}

TEST(FileSample, HeadAndTailAreTheSameFromAFileAndAFifo) {
    const testing::TemporaryFolder folder;
    const struct {
        const char* name;
        std::string bytes;
        bool wantsTail;
        std::string head;
        // Empty when the head already holds the whole file or no tail is wanted. With 10 bytes the
        // tail is bytes 6 to 9, "ghij", although g and h are in the head too.
        std::string tail;
        bool whole;
    } cases[] = {
        {"shorter than the head", "abc", true, "abc", "", true},
        {"the head exactly", "abcdefgh", true, "abcdefgh", "", true},
        {"a tail apart from the head", "abcdefghijklmnop", true, "abcdefgh", "mnop", false},
        {"a tail that begins in the head", "abcdefghij", true, "abcdefgh", "ghij", false},
        {"a tail read through", std::string(60, 'x') + "tail", true, "xxxxxxxx", "tail", false},
        {"no tail wanted", "abcdefghijklmnop", false, "abcdefgh", "", false},
    };
    for (const auto& c : cases) {
        const std::string path = folder.path() + "/file";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is sampled.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        const auto fromFile = sampleFile(path, bounds, [&](auto) { return c.wantsTail; });
        const auto fromFifo = sampleThroughFifo(folder.path(), c.bytes, c.wantsTail);
        for (const auto* sample : {&fromFile, &fromFifo}) {
            ASSERT_TRUE(*sample) << c.name << ": " << sample->error().message;
            EXPECT_EQ(asString((*sample)->head), c.head) << c.name;
            EXPECT_EQ(asString((*sample)->tail), c.tail) << c.name;
            EXPECT_EQ((*sample)->whole(), c.whole) << c.name;
        }
        // A FIFO's length is known only once it is read to its end, which a sample without a tail
        // need not do, so the size is checked only here.
        if (c.wantsTail) {
            EXPECT_EQ(fromFile->size, c.bytes.size()) << c.name;
            EXPECT_EQ(fromFifo->size, c.bytes.size()) << c.name;
        }
    }
}

TEST(FileSample, ARangeIsGivenOnlyWhereTheSampleHoldsAllOfIt) {
    const testing::TemporaryFolder folder;
    const std::string path = folder.path() + "/file";
    std::ofstream(path, std::ios::binary) << "abcdefghijklmnop";
    const auto sample = sampleFile(path, bounds, [](auto) { return true; });
    ASSERT_TRUE(sample);
    // Of the 16 bytes the head holds 0 to 7 and the tail 12 to 15. The arguments are offset and
    // length.
    EXPECT_EQ(asString(sample->range(2, 3)), "cde");
    EXPECT_EQ(asString(sample->range(12, 4)), "mnop");
    EXPECT_EQ(asString(sample->last()), "mnop");
    // Bytes 6 to 9: the head has 6 and 7, but 8 and 9 lie in neither part, so nothing is given
    // rather than a shorter range.
    EXPECT_TRUE(sample->range(6, 4).empty());   // across the gap
    EXPECT_TRUE(sample->range(14, 4).empty());  // past the end
    // In 64 bits this offset plus 2 wraps round to 1, which a bounds check on the sum would take
    // for a place inside the head.
    EXPECT_TRUE(sample->range(~0ull, 2).empty());
}

// A stream read through for its tail stops at the bound; a regular file skips to its tail.
TEST(FileSample, AStreamPastTheBoundIsRefusedAndALargeFileIsNot) {
    const testing::TemporaryFolder folder;
    const std::string bytes(100, 'x');
    const auto fromFifo = sampleThroughFifo(folder.path(), bytes, true);
    ASSERT_FALSE(fromFifo);
    EXPECT_NE(fromFifo.error().message.find("too large (more than 64 bytes)"), std::string::npos)
        << fromFifo.error().message;
    const std::string path = folder.path() + "/file";
    std::ofstream(path, std::ios::binary) << bytes;
    const auto fromFile = sampleFile(path, bounds, [](auto) { return true; });
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->size, 100u);
    EXPECT_EQ(asString(fromFile->tail), "xxxx");
}

TEST(FileSample, AFolderAndAMissingFileAreRefusedByName) {
    const testing::TemporaryFolder folder;
    const auto wants = [](auto) { return true; };
    EXPECT_EQ(sampleFile(folder.path(), bounds, wants).error().message,
              folder.path() + ": is a folder, not a file");
    EXPECT_NE(sampleFile(folder.path() + "/none", bounds, wants)
                  .error()
                  .message.find("none: cannot be read"),
              std::string::npos);
}

}  // namespace
}  // namespace selfdoc::platform::host
