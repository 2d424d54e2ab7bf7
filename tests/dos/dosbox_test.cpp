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
#include "e2e/test_time.h"
#include "image/legacy_layout.h"
#include "support/scenario.h"

namespace selfdoc::testing::dos {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds dosboxTime{30};  // as on a quick machine; a run takes under a second

// A file that cannot be opened gives an empty vector, not an error; the test notices a missing
// SCREEN.BIN by its size.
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
    // "command" is built into the shell, hence the sh; it exits with 0 when dosbox can be found on
    // the PATH.
    return runProgram({"sh", "-c", "command -v dosbox"}).exitCode == 0;
}

// Like every other dependency, DOSBox comes from the project's setup script.
bool dosboxInstalled() {
    if (dosboxFound()) {
        return true;
    }
    // The script's exit code is not looked at: the second search for the program decides.
    runProgram({"bash", SELFDOC_SOURCE_DIR "/scripts/setup.sh", "dos"});
    return dosboxFound();
}

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "selfdoc-dosbox-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's in the string's own buffer, so pattern
        // is the real path only after this call.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path = pattern;
    }
    ~TempFolder() {
        // With an error code to fill, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// machine: svga_s3 starts in mode 3, hercules in mode 7.
std::string configFor(const fs::path& drive, const std::string& machine) {
    // The last autoexec line closes DOSBox once the launcher returns; without it the emulator
    // would sit at its prompt until the time limit and the run would count as failed.
    return "[sdl]\nfullscreen=false\noutput=surface\n"
           "[dosbox]\nmachine=" +
           machine +
           "\nmemsize=16\n"
           "[cpu]\ncore=auto\ncycles=max\n"
           "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
           "[autoexec]\nmount c \"" +
           drive.string() + "\"\nc:\nLAUNCH.COM\nexit\n";
}

// The saved cells as the emulated machine's screen, so that rows compare in one form.
platform::CellScreen screenOf(const std::vector<std::uint8_t>& cells) {
    platform::CellScreen screen;
    // A full screen is 80 x 25 cells of two bytes, 4000 in all. Bytes past that and an odd last
    // byte are ignored.
    for (std::size_t i = 0; i + 1 < cells.size() && i < 4000; i += 2) {
        // The character is the low byte and the attribute the high one: the bytes 41h, 07h become
        // the word 0741h.
        screen.storeWord(static_cast<std::uint16_t>(i),
                         static_cast<std::uint16_t>(cells[i] | (cells[i + 1] << 8)));
    }
    return screen;
}

// When ran is false, failure says why and both vectors are empty. When it is true, DOSBox exited
// with 0, which does not yet prove that the document ran inside it.
struct SmokeRun {
    bool ran = false;
    std::string failure;
    std::vector<std::uint8_t> screen;
    std::vector<std::uint8_t> written;
};

// Packs the text with selfdoc pack --dos and runs it in DOSBox with the keys.
SmokeRun smokeRun(const std::string& text, const std::vector<platform::Key>& keys,
                  const std::string& machine) {
    TempFolder folder;
    std::ofstream(folder.path / "smoke.txt") << text;
    const ProgramRun pack = runProgram({SELFDOC_BINARY, "pack", "--dos", "--title", "Smoke run",
                                        (folder.path / "smoke.txt").string(), "-o",
                                        (folder.path / "DOC.EXE").string()});
    if (pack.exitCode != 0) {
        return {false, "selfdoc pack --dos failed: " + pack.out + pack.err, {}, {}};
    }
    std::vector<std::uint8_t> keyFile;
    for (const platform::Key& key : keys) {
        keyFile.push_back(key.character);
        keyFile.push_back(key.scanCode);
    }
    writeFile(folder.path / "KEYS.BIN", keyFile);
    fs::copy_file(SELFDOC_DOS_LAUNCHER, folder.path / "LAUNCH.COM");
    std::ofstream(folder.path / "dosbox.conf") << configFor(folder.path, machine);
    // dosbox's own timeout ends it first; the run's deadline is only the harness's last word.
    const auto dosboxSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(scaledDeadline(dosboxTime)).count();
    const ProgramRun run = runProgram(
        {"env", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "timeout",
         std::to_string(dosboxSeconds), "dosbox", "-conf", (folder.path / "dosbox.conf").string()},
        folder.path.string(), dosboxTime + std::chrono::seconds(10));
    if (run.exitCode != 0) {
        return {false,
                "dosbox failed, or ran past its time: it " + describeWait(dosboxTime) + "\n" +
                    run.out + run.err,
                {},
                {}};
    }
    return {true, {}, contentsOf(folder.path / "SCREEN.BIN"), contentsOf(folder.path / "OUT.TXT")};
}

TEST(DosBox, TheSmokeRunShowsTheViewersScreenAndWritesTheDocumentOnBothPathsAndSegments) {
    const std::string text = numberedLines(60);
    const image::DocumentImage document = documentOf(text, "Smoke run");
    const std::vector<std::uint8_t> packed = image::writeLegacyImage(document);
    if (std::all_of(packed.begin() + 0x022C, packed.begin() + 0x022C + 3172,
                    [](std::uint8_t byte) { return byte == 0; })) {
        GTEST_SKIP() << "this build packs no 8086 viewer into the DOS file";
    }
    if (!dosboxInstalled()) {
        GTEST_SKIP() << "dosbox is not installed and scripts/setup.sh could not install it "
                        "(no root or no network?)";
    }
    // The mode goes to the expected Scenario and has to be the one the machine starts in, or the
    // two screens would differ from the outset.
    const struct {
        const char* machine;
        std::uint8_t mode;
        bool direct;
    } runs[] = {{"svga_s3", 3, false}, {"svga_s3", 3, true}, {"hercules", 7, true}};
    for (const auto& [machine, mode, direct] : runs) {
        SCOPED_TRACE(std::string(machine) + (direct ? ", direct video" : ", BIOS"));
        std::vector<platform::Key> keys;
        if (direct) {
            keys.push_back(keys::character('s'));  // the rest is drawn into video memory
        }
        keys.push_back(keys::pageDown());
        keys.push_back(keys::character('t'));
        for (const platform::Key& key : typed("OUT.TXT")) {
            keys.push_back(key);
        }
        keys.push_back(keys::enter());
        // Esc comes last because the viewer must end before the launcher can save the screen and
        // DOSBox can reach its exit line.
        keys.push_back(keys::esc());
        const SmokeRun run = smokeRun(text, keys, machine);
        ASSERT_TRUE(run.ran) << run.failure;
        ASSERT_EQ(run.screen.size(), 4000U) << "the launcher saved no screen: did DOC.EXE run?";

        Scenario expected(document, mode);
        expected.run(keys);
        const platform::CellScreen dosbox = screenOf(run.screen);
        for (int row = 0; row < platform::screenRows; ++row) {
            EXPECT_EQ(rowText(dosbox, row), expected.row(row)) << "row " << row;
            EXPECT_EQ(rowAttributes(dosbox, row), expected.attributes(row)) << "row " << row;
        }
        // A fixed expectation beside the comparison: if both viewers ignored Page Down, their
        // screens would still agree, but this row would not.
        EXPECT_EQ(rowText(dosbox, 1), padded("line 24"));
        EXPECT_EQ(run.written, document.text);
    }
}

}  // namespace
}  // namespace selfdoc::testing::dos
