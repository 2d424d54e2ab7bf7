// The whole viewer on the emulated machine: a markup-dense document and a script of keys and
// ticks, both made from the input. The run must end within a fixed budget of machine calls
// once the keys have run out (no lock-up, whatever the document), never name a place off
// the 80x25 screen, and never crash. Commands the document runs only reach the machine's
// record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "image/build_image.h"
#include "platform/emulated/emulated_machine.h"
#include "viewer/viewer.h"

using namespace selfdoc;

namespace {

// Bytes that make markup likely: codes, command letters, digits, braces and line ends.
constexpr std::string_view documentAlphabet =
    "~~~~///##{{}}0123456789AaEeFf UDTXWHFONPRQSBZ{}\n\n\n\r\txyz\xDB\x82";

constexpr platform::Key keys[] = {
    {0x1B, 0x01}, {0x00, 0x48}, {0x00, 0x50}, {0x00, 0x4B}, {0x00, 0x4D}, {0x00, 0x47},
    {0x00, 0x4F}, {0x00, 0x49}, {0x00, 0x51}, {0x00, 0x52}, {0x00, 0x53}, {0x00, 0x3B},
    {0x00, 0x3C}, {0x00, 0x44}, {'f', 0x21},  {'c', 0x2E},  {'n', 0x31},  {'t', 0x14},
    {'s', 0x1F},  {0x13, 0x1F}, {'u', 0x16},  {' ', 0x39},  {0x0D, 0x1C}, {0x08, 0x0E},
    {'1', 0x02},  {'a', 0x1E},  {'~', 0x29},  {'x', 0x2D},
};

constexpr std::uint64_t budgetAfterKeys = 20'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t documentLength = std::min<std::size_t>(size - 1, data[0] * 16u + 1u);
    std::vector<std::uint8_t> text;
    for (std::size_t i = 1; i <= documentLength; ++i) {
        text.push_back(
            static_cast<std::uint8_t>(documentAlphabet[data[i] % documentAlphabet.size()]));
    }
    std::vector<platform::ScriptedKey> script;
    std::uint32_t tick = 0;
    for (std::size_t i = documentLength + 1; i + 1 < size && script.size() < 200; i += 2) {
        tick += data[i + 1] % 40;
        script.push_back({keys[data[i] % std::size(keys)], tick});
    }
    auto built = image::buildImage(text, {});
    if (!built) {
        return 0;
    }
    platform::EmulatedMachine machine(3);
    machine.addKeys(script);
    machine.setCallBudgetAfterScript(budgetAfterKeys);
    viewer::Viewer viewer(machine, *built);
    try {
        viewer::runViewer(viewer);
    } catch (const platform::ClockStopped&) {
    } catch (const platform::CallBudgetExceeded&) {
        std::abort();  // a lock-up
    }
    if (machine.offScreenCalls() != 0) {
        std::abort();
    }
    return 0;
}
