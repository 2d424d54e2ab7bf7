// What each key action costs: on the emulated 8086 the DOS viewer's instructions, BIOS and
// DOS calls and direct video stores, beside the machine calls the C++ viewer makes for the
// same action on the same document. Counts, not times: the figures are the same on every run.
#include <cstdio>
#include <string>
#include <vector>

#include "dos/dos_viewer.h"
#include "support/scenario.h"
#include "viewer/viewer.h"

namespace {

using namespace selfdoc;
namespace support = selfdoc::testing;
namespace keys = support::keys;
using keys::character;

struct Action {
    const char* name;
    std::vector<platform::Key> before;  // brings the viewer to where the action starts
    std::vector<platform::ScriptedKey> action;
};

std::vector<platform::ScriptedKey> now(const std::vector<platform::Key>& keys) {
    return support::script(keys);
}

std::vector<platform::Key> operator+(std::vector<platform::Key> a,
                                     const std::vector<platform::Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string benchDocument() {
    std::string text = "~1F" + std::string("The key costs document") + "\n";
    for (int i = 1; i < 200; ++i) {
        std::string line = "line " + std::to_string(i) + " with some ~4Ecolour~1F and plain text";
        if (i == 120) {
            line = "~#1" + line;
        }
        if (i == 150) {
            line += " needle";
        }
        text += line + "\n";
    }
    return text;
}

std::vector<Action> actions() {
    const std::vector<platform::Key> down50(50, keys::down());
    return {
        {"Down", {}, now({keys::down()})},
        {"Up", down50, now({keys::up()})},
        {"PgDn", {}, now({keys::pageDown()})},
        {"PgUp", {keys::pageDown(), keys::pageDown()}, now({keys::pageUp()})},
        {"End", {}, now({keys::end()})},
        {"Home", {keys::end()}, now({keys::home()})},
        {"Right", {}, now({keys::right()})},
        {"Left", {keys::right()}, now({keys::left()})},
        {"F1 (label)", {}, now({keys::function(1)})},
        {"F needle Enter",
         {},
         now(std::vector{character('f')} + support::typed("needle") + std::vector{keys::enter()})},
        {"C (find again)",
         std::vector{character('f')} + support::typed("line") + std::vector{keys::enter()},
         now({character('c')})},
        {"N 100 Enter",
         {},
         now(std::vector{character('n')} + support::typed("100") + std::vector{keys::enter()})},
        {"T OUT.TXT Enter",
         {},
         now(std::vector{character('t')} + support::typed("OUT.TXT") + std::vector{keys::enter()})},
        {"Ctrl+S, 20 ticks", {}, {{keys::ctrl('s'), 0}, {character('x'), 20}}},
        {"Esc", {}, now({keys::esc()})},
    };
}

struct Cost {
    std::uint64_t instructions = 0;
    std::uint64_t biosCalls = 0;
    std::uint64_t dosCalls = 0;
    std::uint64_t videoStores = 0;
    std::uint64_t dosMachineCalls = 0;  // the same machine's calls, made by the DOS viewer
    std::uint64_t cppCalls = 0;
};

// The action from a viewer that has read the keys before it; both viewers see the same keys.
Cost costOf(const image::DocumentImage& document, const Action& action, bool direct) {
    std::vector<platform::Key> before = action.before;
    if (direct) {
        before.insert(before.begin(), character('s'));
    }
    Cost cost;
    platform::EmulatedMachine cppMachine(3);
    viewer::Viewer cpp(cppMachine, document);
    cppMachine.addKeys(support::script(before));
    try {
        viewer::runViewer(cpp);
    } catch (const platform::ClockStopped&) {
    }
    const std::uint64_t callsBefore = cppMachine.calls();
    cppMachine.addKeys(action.action);
    try {
        viewer::runMainLoop(cpp);
    } catch (const platform::ClockStopped&) {
    }
    cost.cppCalls = cppMachine.calls() - callsBefore;

    platform::EmulatedMachine dosMachine(3);
    support::dos::DosViewer dos(dosMachine, document);
    dosMachine.addKeys(support::script(before));
    dos.start();
    dos.machine().clearCounters();
    const std::uint64_t dosCallsBefore = dosMachine.calls();
    dosMachine.addKeys(action.action);
    dos.resume();
    cost.dosMachineCalls = dosMachine.calls() - dosCallsBefore;
    const support::dos::CpuCounters& counters = dos.machine().counters();
    cost.instructions = counters.instructions;
    cost.biosCalls = counters.biosCalls;
    cost.dosCalls = counters.dosCalls;
    cost.videoStores = counters.videoStores;
    return cost;
}

}  // namespace

int main() {
    const image::DocumentImage document = support::documentOf(benchDocument(), "Key costs");
    std::printf(
        "Each action from a settled screen, up to the next key read (that read included).\n");
    std::printf("%-18s %-6s %11s %10s %9s %12s %16s %16s\n", "action", "path", "8086 instr.",
                "BIOS calls", "DOS calls", "video stores", "machine calls:", "C++ viewer");
    std::printf("%-18s %-6s %11s %10s %9s %12s %16s %16s\n", "", "", "", "", "", "", "DOS viewer",
                "");
    for (const Action& action : actions()) {
        for (const bool direct : {false, true}) {
            const Cost cost = costOf(document, action, direct);
            std::printf("%-18s %-6s %11llu %10llu %9llu %12llu %16llu %16llu\n", action.name,
                        direct ? "direct" : "BIOS",
                        static_cast<unsigned long long>(cost.instructions),
                        static_cast<unsigned long long>(cost.biosCalls),
                        static_cast<unsigned long long>(cost.dosCalls),
                        static_cast<unsigned long long>(cost.videoStores),
                        static_cast<unsigned long long>(cost.dosMachineCalls),
                        static_cast<unsigned long long>(cost.cppCalls));
        }
    }
    return 0;
}
