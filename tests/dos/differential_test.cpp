// The two viewers side by side: random documents and key scripts run on the C++ viewer and
// on the DOS file, each on its own emulated machine, compared after every chunk of keys.
// SELFDOC_DIFFERENTIAL_SEED repeats a run; SELFDOC_DIFFERENTIAL_CASES sets its length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "dos/dos_viewer.h"
#include "dos/random_document.h"
#include "dos/viewer_image.h"
#include "image/build_image.h"
#include "image/legacy_layout.h"
#include "image/legacy_places.h"
#include "image/text_import.h"
#include "support/scenario.h"
#include "viewer/viewer.h"

namespace selfdoc::testing::dos {
namespace {

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    // Unset and empty both give the fallback. Otherwise the leading decimal digits count: "12ab"
    // reads as 12.
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// Everything a reader or a test could see of a run.
std::string recordsOf(const platform::EmulatedMachine& machine) {
    // One string serves twice: comparing two of them decides whether the runs agree, and a failure
    // prints both as they are.
    std::ostringstream out;
    const platform::CursorPosition cursor = machine.screen().cursor();
    out << "cursor " << cursor.row << "," << cursor.column << "; clock " << machine.clock()
        << "; keys left " << machine.keysLeft() << "; bells " << machine.bells() << "; exit "
        << (machine.exitCode() ? std::to_string(*machine.exitCode()) : "-") << "\nprinted \""
        << machine.printed() << "\"\ncommands:";
    for (const std::string& command : machine.commandsRun()) {
        out << " [" << command << "]";
    }
    out << "\nfiles:";
    for (const auto& [name, file] : machine.files()) {
        // The hash stands in for the contents to keep the report short. Both sides are hashed in
        // the same process, so equal bytes give equal hashes.
        const std::string bytes(file.bytes.begin(), file.bytes.end());
        out << " " << name << "=" << bytes.size() << " bytes, hash "
            << std::hash<std::string>{}(bytes);
    }
    return out.str();
}

// Compares whole cells, so a difference in attribute alone counts as much as one in character.
bool sameScreen(const platform::CellScreen& a, const platform::CellScreen& b) {
    for (int row = 0; row < platform::screenRows; ++row) {
        for (int column = 0; column < platform::screenColumns; ++column) {
            if (a.at(row, column) != b.at(row, column)) {
                return false;
            }
        }
    }
    return true;
}

// Both screens row by row; "*" marks a row whose characters or attributes differ.
std::string sideBySide(const platform::CellScreen& cpp, const platform::CellScreen& dos) {
    std::ostringstream out;
    for (int row = 0; row < platform::screenRows; ++row) {
        const bool same = rowText(cpp, row) == rowText(dos, row) &&
                          rowAttributes(cpp, row) == rowAttributes(dos, row);
        // The C++ row is always printed, to show the screen as a whole; the DOS row and both
        // attribute rows follow only where they differ. Rows below 10 get a leading zero so the
        // columns line up.
        out << (same ? "  " : "* ") << (row < 10 ? "0" : "") << row << " C++ |" << rowText(cpp, row)
            << "|\n";
        if (!same) {
            out << "        DOS |" << rowText(dos, row) << "|\n"
                << "      C++ attributes " << rowAttributes(cpp, row) << "\n"
                << "      DOS attributes " << rowAttributes(dos, row) << "\n";
        }
    }
    return out.str();
}

// How much of the viewers a run reached, printed so that a weak grammar shows.
struct Tally {
    // These sums grow only from cases that ran to their end without a difference, since a
    // differing case returns before adding to them.
    std::uint64_t keysRead = 0;
    std::uint64_t ended = 0;
    std::uint64_t commands = 0;
    std::uint64_t writes = 0;
    std::uint64_t directStores = 0;
    std::uint64_t instructions = 0;
    // Starts at the highest 16-bit value, so the first case's stack pointer replaces it.
    std::uint16_t lowestStack = 0xFFFF;
};

// The first point at which the viewers differ on the document, or nothing.
std::optional<std::string> firstDifference(const image::DocumentImage& document,
                                           const RandomCase& c, Tally& tally) {
    // Each case gets two fresh machines in the same video mode. They live through all its chunks,
    // so screen, files and clock carry over from one chunk to the next.
    platform::EmulatedMachine cppMachine(c.videoMode);
    platform::EmulatedMachine dosMachine(c.videoMode);
    cppMachine.setCallBudgetAfterScript(2'000'000);
    // Whatever is set up here must go to both machines alike, because the records list files and
    // commands and would differ otherwise. LOCKED starts with the content "old".
    for (platform::EmulatedMachine* machine : {&cppMachine, &dosMachine}) {
        machine->setFile("LOCKED", {{'o', 'l', 'd'}, false, false, std::nullopt, false});
        if (c.commandsRefused) {
            machine->refuseCommands();
        }
    }
    viewer::Viewer cpp(cppMachine, document);
    DosViewer dos(dosMachine, document);
    for (std::size_t chunk = 0; chunk < c.chunks.size(); ++chunk) {
        // Both machines get the same keys before either viewer runs. Comparing after each chunk
        // ties a difference to the few keys just added.
        cppMachine.addKeys(c.chunks[chunk]);
        dosMachine.addKeys(c.chunks[chunk]);
        try {
            // The first chunk starts the viewer and later ones re-enter its main loop with the
            // state kept. ClockStopped is a normal end of a chunk and is swallowed; another
            // exception is reported as a difference.
            chunk == 0 ? viewer::runViewer(cpp) : viewer::runMainLoop(cpp);
        } catch (const platform::ClockStopped&) {
        } catch (const std::exception& error) {
            return "after chunk " + std::to_string(chunk) + ", the C++ viewer: " + error.what();
        }
        try {
            // The DOS side follows the same pattern: start once, then resume where the last chunk
            // left the emulated processor.
            chunk == 0 ? dos.start() : dos.resume();
        } catch (const std::exception& error) {
            return "after chunk " + std::to_string(chunk) + ": " + error.what();
        }
        const std::string cppRecords = recordsOf(cppMachine);
        const std::string dosRecords = recordsOf(dosMachine);
        // Screens and records are both needed: a bell, a clock reading or a written file can
        // differ while the screens look the same.
        if (!sameScreen(cppMachine.screen(), dosMachine.screen()) || cppRecords != dosRecords) {
            return "after chunk " + std::to_string(chunk) + ":\n" +
                   sideBySide(cppMachine.screen(), dosMachine.screen()) + "C++ " + cppRecords +
                   "\nDOS " + dosRecords;
        }
        // The records have just matched, exit code included, so later chunks would have no running
        // viewer to read them.
        if (cpp.state.ended) {
            break;
        }
    }
    std::uint64_t keys = 0;
    for (const auto& chunk : c.chunks) {
        keys += chunk.size();
    }
    tally.keysRead += keys - dosMachine.keysLeft();
    tally.ended += dosMachine.exitCode() ? 1 : 0;
    tally.commands += dosMachine.commandsRun().size();
    tally.writes += dosMachine.files().size() - 1;  // LOCKED is there from the start
    tally.directStores += dos.machine().counters().videoStores;
    tally.instructions += dos.machine().counters().instructions;
    tally.lowestStack = std::min(tally.lowestStack, dos.machine().counters().lowestStack);
    return std::nullopt;
}

// A file whose viewer code region is empty has no viewer.
bool buildHasDosViewer() {
    // Packs an empty document just to look at the code region that the packer fills in.
    const std::vector<std::uint8_t> file = image::writeLegacyImage(documentOf(""));
    // The region's start is an address in the loaded segment; subtracting fileToSegment turns it
    // into an offset in the file.
    const auto region =
        file.begin() + (selfdoc::dos::viewerCode.start - image::legacy::fileToSegment);
    return std::any_of(region, region + selfdoc::dos::viewerCode.size,
                       [](std::uint8_t byte) { return byte != 0; });
}

TEST(Differential, RandomDocumentsAndKeysGiveTheSameScreensOnBothViewers) {
    if (!buildHasDosViewer()) {
        GTEST_SKIP() << "this build packs no 8086 viewer into the DOS file";
    }
    // Without the variable each run draws a new seed, so repeated runs cover different documents.
    const std::uint64_t seed = fromEnvironment("SELFDOC_DIFFERENTIAL_SEED", std::random_device{}());
    const std::uint64_t cases = fromEnvironment("SELFDOC_DIFFERENTIAL_CASES", 300);
    // Printed and flushed before the first case, so the seed is known even if a case brings the
    // whole test program down.
    std::cout << "differential seed " << seed << " (SELFDOC_DIFFERENTIAL_SEED), " << cases
              << " cases" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    // The engine keeps the seed modulo 2^32, so 4294967301 runs the same cases as 5.
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    Tally tally;
    for (std::uint64_t i = 0; i < cases; ++i) {
        // All cases draw from one generator, so a case depends on those before it. To repeat a
        // failure in case 17, give its seed and at least 18 cases.
        const RandomCase c = randomCase(random);
        const std::optional<std::string> difference = firstDifference(documentOf(c.text), c, tally);
        // Stops at the first difference and prints the seed, the case and its description along
        // with both screens.
        ASSERT_FALSE(difference) << "seed " << seed << ", case " << i << "\n"
                                 << describe(c) << *difference;
    }
    // The stack pointer is printed in hexadecimal, and std::dec then puts the shared stream back
    // for later output.
    std::cout << "keys read " << tally.keysRead << ", runs ended " << tally.ended
              << ", commands run " << tally.commands << ", files written " << tally.writes
              << ", direct stores " << tally.directStores << ", 8086 instructions "
              << tally.instructions << ", lowest stack pointer " << std::hex << tally.lowestStack
              << "h" << std::dec << std::endl;
}

// The tour uses every kind of code in earnest: random keys over it, on both viewers.
TEST(Differential, TheTourGivesTheSameScreensOnBothViewers) {
    if (!buildHasDosViewer()) {
        GTEST_SKIP() << "this build packs no 8086 viewer into the DOS file";
    }
    // Binary mode hands the importer the bytes exactly as they are in the file.
    std::ifstream in(SELFDOC_SOURCE_DIR "/examples/tour.txt", std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const auto imported = image::importText(file, {});
    ASSERT_TRUE(imported) << imported.error().message;
    const std::string title = "Tour";
    // The title is passed as a pointer and a length, so the string must live through the call. The
    // image is built once and serves all 40 cases.
    auto built = image::buildImage(
        imported->text, {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()});
    ASSERT_TRUE(built) << built.error().message;
    const std::uint64_t seed = fromEnvironment("SELFDOC_DIFFERENTIAL_SEED", std::random_device{}());
    std::cout << "tour seed " << seed << " (SELFDOC_DIFFERENTIAL_SEED)" << std::endl;
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    Tally tally;
    for (int i = 0; i < 40; ++i) {
        RandomCase c = randomCase(random);
        // Only the keys, the video mode and the refusal of commands are used from the random case.
        // Its text gives way to a label, so that a failure's description doesn't show a document
        // that was never run.
        c.text = "(the tour)";
        const std::optional<std::string> difference = firstDifference(*built, c, tally);
        ASSERT_FALSE(difference) << "seed " << seed << ", tour case " << i << "\n"
                                 << describe(c) << *difference;
    }
}

}  // namespace
}  // namespace selfdoc::testing::dos
