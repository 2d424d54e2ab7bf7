// The open-file table behind T: a protected file (the document's own, the running program)
// is refused by every name that reaches it, and nothing is made beside it; others are written.
#include "platform/host/open_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/host_files.h"
#include "support/files.h"
#include "support/folder_test.h"

namespace selfdoc::platform::host {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::contentOf;

class ProtectedWrites : public testing::FolderTest {
  protected:
    // T's steps on the table: create, write, close; true when the text is in place.
    static bool written(OpenFiles& files, const std::string& name) {
        const auto handle = files.create(name);
        if (!handle) {
            return false;
        }
        const auto text = bytesOf("new text\r\n");
        const bool whole = files.write(*handle, text) == text.size();
        return files.close(*handle) && whole;
    }
};

TEST_F(ProtectedWrites, EveryNameOfTheDocumentsFileIsRefusedAndItStaysByteForByte) {
    const std::string source = file("talk.md", "# Talk\n\nthe author's words\n");
    fs::create_hard_link(source, path("hard"));
    fs::create_symlink("talk.md", path("soft"));
    fs::create_directory(path("sub"));
    OpenFiles files;
    files.protectedFiles().protectDocument(fileIdentity(source));
    for (const std::string& name :
         {source, path("hard"), path("soft"), folder_.string() + "/./talk.md",
          folder_.string() + "/sub/../talk.md"}) {
        EXPECT_FALSE(written(files, name)) << name;
    }
    EXPECT_EQ(contentOf(source), "# Talk\n\nthe author's words\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"hard", "soft", "sub", "talk.md"}));
    EXPECT_TRUE(written(files, path("other.txt")));  // every other target as before
    EXPECT_EQ(contentOf(path("other.txt")), "new text\r\n");
}

// The identity holds the file, not its name: renamed, it is still refused; a new file put
// at its old name is another file and is written. A document read again moves the
// protection to its new file.
TEST_F(ProtectedWrites, TheProtectionFollowsTheFileNotItsName) {
    const std::string source = file("talk.md", "words\n");
    OpenFiles files;
    files.protectedFiles().protectDocument(fileIdentity(source));
    fs::rename(source, path("moved.md"));
    file("talk.md", "another file\n");
    EXPECT_FALSE(written(files, path("moved.md")));
    EXPECT_EQ(contentOf(path("moved.md")), "words\n");
    EXPECT_TRUE(written(files, path("talk.md")));

    files.protectedFiles().protectDocument(fileIdentity(path("talk.md")));
    EXPECT_FALSE(written(files, path("talk.md")));
    EXPECT_TRUE(written(files, path("moved.md")));
}

// The program and the document are protected side by side; a name that reaches nothing yet
// is never protected.
TEST_F(ProtectedWrites, TheProgramAndTheDocumentAreBothRefused) {
    const std::string program = file("program", "the program\n");
    const std::string document = file("doc.txt", "the text\n");
    OpenFiles files;
    files.protectedFiles().protectProgram(fileIdentity(program));
    files.protectedFiles().protectDocument(fileIdentity(document));
    EXPECT_FALSE(written(files, program));
    EXPECT_FALSE(written(files, document));
    EXPECT_EQ(contentOf(program), "the program\n");
    EXPECT_EQ(contentOf(document), "the text\n");
    EXPECT_TRUE(written(files, path("new.txt")));
}

}  // namespace
}  // namespace selfdoc::platform::host
