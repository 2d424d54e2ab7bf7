// The smoke run on a real DOS: DOSBox, headless, runs our launcher, which types the keys
// into the BIOS keyboard buffer, runs the packed document and saves the text screen. The
// screen must be the one the C++ viewer shows for the same keys, and "T" must have written
// the document out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dos/dos_viewer.h"
#include "e2e/run_program.h"
#include "image/legacy_layout.h"
#include "support/scenario.h"

namespace selfdoc::testing::dos {
namespace {

namespace fs = std::filesystem;

constexpr int dosboxSeconds = 60;

std::vector<std::uint8_t> contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

bool dosboxFound() {
    return runProgram({"sh", "-c", "command -v dosbox"}).exitCode == 0;
}

// Like every other dependency, DOSBox comes from the project's setup script.
bool dosboxInstalled() {
    if (dosboxFound()) {
        return true;
    }
    runProgram({"bash", SELFDOC_SOURCE_DIR "/scripts/setup.sh", "dos"});
    return dosboxFound();
}

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "selfdoc-dosbox-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

std::string configFor(const fs::path& drive) {
    return "[sdl]\nfullscreen=false\noutput=surface\n"
           "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
           "[cpu]\ncore=auto\ncycles=max\n"
           "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
           "[autoexec]\nmount c \"" +
           drive.string() + "\"\nc:\nLAUNCH.COM\nexit\n";
}

// The saved cells as the emulated machine's screen, so that rows compare in one form.
platform::CellScreen screenOf(const std::vector<std::uint8_t>& cells) {
    platform::CellScreen screen;
    for (std::size_t i = 0; i + 1 < cells.size() && i < 4000; i += 2) {
        screen.storeWord(static_cast<std::uint16_t>(i),
                         static_cast<std::uint16_t>(cells[i] | (cells[i + 1] << 8)));
    }
    return screen;
}

TEST(DosBox, TheSmokeRunShowsTheViewersScreenAndWritesTheDocument) {
    const image::DocumentImage document = documentOf(numberedLines(60), "Smoke run");
    const std::vector<std::uint8_t> packed = image::writeLegacyImage(document);
    if (std::all_of(packed.begin() + 0x022C, packed.begin() + 0x022C + 3172,
                    [](std::uint8_t byte) { return byte == 0; })) {
        GTEST_SKIP() << "this build packs no 8086 viewer into the DOS file";
    }
    if (!dosboxInstalled()) {
        GTEST_SKIP() << "dosbox is not installed and scripts/setup.sh could not install it "
                        "(no root or no network?)";
    }
    TempFolder folder;
    std::vector<platform::Key> keys{keys::pageDown(), keys::character('t')};
    for (const platform::Key& key : typed("OUT.TXT")) {
        keys.push_back(key);
    }
    keys.push_back(keys::enter());
    keys.push_back(keys::esc());
    std::vector<std::uint8_t> keyFile;
    for (const platform::Key& key : keys) {
        keyFile.push_back(key.character);
        keyFile.push_back(key.scanCode);
    }
    writeFile(folder.path / "DOC.EXE", packed);
    writeFile(folder.path / "KEYS.BIN", keyFile);
    fs::copy_file(SELFDOC_DOS_LAUNCHER, folder.path / "LAUNCH.COM");
    std::ofstream(folder.path / "dosbox.conf") << configFor(folder.path);

    const ProgramRun run = runProgram(
        {"env", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "timeout",
         std::to_string(dosboxSeconds), "dosbox", "-conf", (folder.path / "dosbox.conf").string()},
        folder.path.string());
    ASSERT_EQ(run.exitCode, 0) << "dosbox failed or ran past " << dosboxSeconds << " s\n"
                               << run.out << run.err;
    const std::vector<std::uint8_t> cells = contentsOf(folder.path / "SCREEN.BIN");
    ASSERT_EQ(cells.size(), 4000U) << "the launcher saved no screen: did DOC.EXE run?";

    Scenario expected(document);
    expected.run(keys);
    const platform::CellScreen dosbox = screenOf(cells);
    for (int row = 0; row < platform::screenRows; ++row) {
        EXPECT_EQ(rowText(dosbox, row), expected.row(row)) << "row " << row;
        EXPECT_EQ(rowAttributes(dosbox, row), expected.attributes(row)) << "row " << row;
    }
    EXPECT_EQ(rowText(dosbox, 1), padded("line 24"));
    EXPECT_EQ(contentsOf(folder.path / "OUT.TXT"), document.text);
}

}  // namespace
}  // namespace selfdoc::testing::dos
