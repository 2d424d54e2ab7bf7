// selfdoc pack --windows and the Windows form read back by view, info, unpack and check; the
// program signed after packing still carries its document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/pty_terminal.h"
#include "e2e/run_program.h"
#include "support/files.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;
const std::string selfdoc = SELFDOC_BINARY;

// Each test works in a temporary folder of its own, so the guide.exe that one test packs can't be
// taken for another's.
class WindowsPack : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip raised in SetUp keeps googletest from running the test body, so no test here
        // repeats the check.
        if (!SELFDOC_WINDOWS_BUILT) {
            GTEST_SKIP() << "built without the Windows runtime";
        }
    }
    std::string file(const std::string& name, const std::string& content) const {
        std::string path = (folder_ / name).string();
        // Binary mode keeps the line ends as given. The unnamed stream closes at the end of the
        // statement, so the content is on disk before a program is started on the path.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::string contents(const std::string& name) const {
        // A file that can't be opened reads as an empty string, which the size and "MZ" checks
        // then reject.
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TemporaryFolder temporary_;
    // Initialised from temporary_, so it has to be declared after it.
    fs::path folder_{temporary_.path()};
};

TEST_F(WindowsPack, WritesAPeProgramThatViewUnpackInfoAndCheckRead) {
    const std::string input = file("guide.txt", "Hello, ~4Ewindows\nline two\n");
    // Without -o the program lands beside its input under the same stem: guide.txt gives
    // guide.exe.
    const ProgramRun packed = runProgram({selfdoc, "pack", "--windows", input});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    const std::string program = contents("guide.exe");
    EXPECT_EQ(program.substr(0, 2), "MZ");
    // A certificate table in a PE file starts on an 8-byte boundary, so a program that already
    // ends on one can be signed without padding after the document.
    EXPECT_EQ(program.size() % 8, 0u);
    EXPECT_LE(program.size(), 256u * 1024 + 200);
    EXPECT_EQ(runProgram({selfdoc, "unpack", path("guide.exe")}).out,
              "Hello, ~4Ewindows\r\nline two\r\n");
    // The text is counted with its codes and with CR LF line ends: 17 + 2 for the first line and 8
    // + 2 for the second make 29, though the input had 27 bytes.
    EXPECT_EQ(runProgram({selfdoc, "info", path("guide.exe")}).out,
              "title: guide\nlines: 2\ntext: 29 bytes\nform: Windows program (PE32+ console)\n");
    EXPECT_EQ(runProgram({selfdoc, "check", path("guide.exe")}).exitCode, 0);
    PtyTerminal terminal({selfdoc, "view", path("guide.exe")}, 25, 80);
    // The screen may be read only once the status row, 24 counted from 0, has been drawn. Unpack
    // kept the ~4E, while the viewer shows the line without it, as 14 characters.
    ASSERT_TRUE(terminal.waitForText(24, "Row=0001,Col=001"));
    EXPECT_EQ(terminal.row(1).substr(0, 14), "Hello, windows");
    terminal.send("\x1B");
    EXPECT_TRUE(terminal.waitForExit());
}

// A cut program is the Windows form cut short, not a DOS file whose header gives a size.
TEST_F(WindowsPack, ACutOrDamagedProgramIsNamedAsAWindowsProgram) {
    const std::string input = file("guide.txt", "Hello\n");
    ASSERT_EQ(runProgram({selfdoc, "pack", "--windows", input}).exitCode, 0);
    const std::string program = contents("guide.exe");
    // The first two cases shorten the file, by its last byte and down to 1168 bytes. The third
    // keeps the length and replaces the byte 40 from the end, so only a look at the contents can
    // tell.
    const struct {
        const char* name;
        std::string bytes;
        const char* fault;
    } damaged[] = {
        {"cut.exe", program.substr(0, program.size() - 1), "its document is cut short"},
        {"headers.exe", program.substr(0, 1168), "cut short inside its program"},
        {"changed.exe",
         program.substr(0, program.size() - 40) + "x" + program.substr(program.size() - 39),
         "damaged"},
    };
    for (const auto& d : damaged) {
        const ProgramRun info = runProgram({selfdoc, "info", file(d.name, d.bytes)});
        EXPECT_EQ(info.exitCode, 1) << d.name;
        EXPECT_NE(info.err.find("not a usable packed Windows program: "), std::string::npos)
            << info.err;
        EXPECT_NE(info.err.find(d.fault), std::string::npos) << info.err;
    }
}

// Signing appends a certificate table that the document must stay in front of.
TEST_F(WindowsPack, AProgramSignedAfterPackingStillCarriesItsDocument) {
    const std::string input = file("guide.txt", "Signed text\n");
    ASSERT_EQ(runProgram({selfdoc, "pack", "--windows", input}).exitCode, 0);
    // -nodes leaves the key unencrypted, so neither openssl nor the signing step stops to ask for
    // a passphrase.
    const ProgramRun key = runProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                       "-days", "2", "-subj", "/CN=selfdoc test", "-keyout",
                                       path("key.pem"), "-out", path("cert.pem")});
    ASSERT_EQ(key.exitCode, 0) << key.err;
    const ProgramRun signing =
        runProgram({"osslsigncode", "sign", "-certs", path("cert.pem"), "-key", path("key.pem"),
                    "-in", path("guide.exe"), "-out", path("signed.exe")});
    ASSERT_EQ(signing.exitCode, 0) << signing.out << signing.err;
    EXPECT_GT(contents("signed.exe").size(), contents("guide.exe").size());
    EXPECT_EQ(runProgram({selfdoc, "unpack", path("signed.exe")}).out, "Signed text\r\n");
    // The certificate is self-signed and so its own issuer, which is why the same file serves as
    // the CA file.
    const ProgramRun verified = runProgram(
        {"osslsigncode", "verify", "-CAfile", path("cert.pem"), "-in", path("signed.exe")});
    EXPECT_NE(verified.out.find("Signature verification: ok"), std::string::npos)
        << verified.out << verified.err;
}

}  // namespace
}  // namespace selfdoc::testing
