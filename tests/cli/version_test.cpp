// The version is defined once, in CMake; the man page and the program say the same one.
#include "platform/version.h"

#include <gtest/gtest.h>

#include <string>

#include "e2e/run_program.h"
#include "support/files.h"

namespace selfdoc::testing {
namespace {

TEST(Version, TheManPageAndTheProgramNameTheOneVersion) {
    const std::string version = std::string("selfdoc ") + platform::versionText;
    const std::string manPage = contentOf(SELFDOC_SOURCE_DIR "/docs/selfdoc.1");
    const std::string title = manPage.substr(0, manPage.find('\n'));
    EXPECT_NE(title.find("\"" + version + "\""), std::string::npos) << title;
    const ProgramRun run = runProgram({SELFDOC_BINARY, "--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, version + "\n");
}

}  // namespace
}  // namespace selfdoc::testing
