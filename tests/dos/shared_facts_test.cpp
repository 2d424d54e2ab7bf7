// The facts that the C++ side and the 8086 viewer both write down, compared by name: every
// place of the DOS file's layout, the code regions and their budgets, and the numbers both
// viewers use. The 8086 side is read from the assembler's map, which lists every equ of
// dos/constants.inc with its value; a fact changed in one copy fails here with its name.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_viewer.h"
#include "dos/viewer_image.h"
#include "drawing/cycle_guard.h"
#include "image/legacy_places.h"
#include "image/viewer_texts.h"
#include "markup/embedded_command.h"
#include "output/run_command.h"
#include "platform/text_mode.h"
#include "prompts/search.h"
#include "state/viewer_state.h"
#include "viewer/auto_scroll.h"
#include "viewer/navigation.h"

namespace selfdoc::testing::dos {
namespace {

namespace at = image::legacy::at;
using image::legacy::inSegment;
namespace texts = image::texts;

// A fact by the name dos/constants.inc gives it, and the value the C++ side has for it.
struct SharedFact {
    std::string_view name;
    std::uint32_t value;
};

// The places of the layout, as segment offsets.
constexpr SharedFact places[] = {
    {"entryCode", inSegment(at::loadModule)},
    {"continueMessage", inSegment(at::continueMessage)},
    {"videoModeMessage", inSegment(at::videoModeMessage)},
    {"videoSegment", inSegment(at::videoSegment)},
    {"crtStatusPort", inSegment(at::crtStatusPort)},
    {"cellOffset", inSegment(at::cellOffset)},
    {"autoScrollRequest", inSegment(at::autoScrollRequest)},
    {"quitRequested", inSegment(at::quitRequested)},
    {"textHidden", inSegment(at::textHidden)},
    {"pendingLabel", inSegment(at::pendingLabel)},
    {"keysRestricted", inSegment(at::keysRestricted)},
    {"directVideo", inSegment(at::directVideo)},
    {"writePrompt", inSegment(at::writePrompt)},
    {"fileNameField", inSegment(at::fileNameField)},
    {"textAttribute", inSegment(at::textAttribute)},
    {"statusLine", inSegment(at::statusLine)},
    {"scanCodeTable", inSegment(at::scanCodeTable)},
    {"headerLine", inSegment(at::headerLine)},
    {"searchLength", inSegment(at::searchLength)},
    {"searchString", inSegment(at::searchString)},
    {"goToLinePrompt", inSegment(at::goToLinePrompt)},
    {"lineNumberField", inSegment(at::lineNumberField)},
    {"findPrompt", inSegment(at::findPrompt)},
    {"topLine", inSegment(at::topLine)},
    {"columnOffset", inSegment(at::columnOffset)},
    {"textLength", inSegment(at::textLength)},
    {"entryCount", inSegment(at::entryCount)},
    {"lineStartsAddress", inSegment(at::lineStartsAddress)},
    {"commandTail", inSegment(at::commandTail)},
    {"execParameterBlock", inSegment(at::execParameterBlock)},
    {"textStart", inSegment(at::text)},
    {"textStart", image::textStart},
};

// The code regions that the packer copies out of the assembled image, and their budgets.
constexpr SharedFact codeRegions[] = {
    {"entryCode", selfdoc::dos::imageOrigin},
    {"entryCode", selfdoc::dos::entryCode.start},
    {"entryCodeSize", selfdoc::dos::entryCode.size},
    {"entryCodeSize", at::banner - at::loadModule},  // the banner follows the entry code
    {"viewerCode", selfdoc::dos::viewerCode.start},
    {"viewerCodeSize", selfdoc::dos::viewerCode.size},
    {"commandCode", selfdoc::dos::commandCode.start},
    {"commandCodeSize", selfdoc::dos::commandCode.size},
    {"writeFailedMessageSize", selfdoc::dos::writeFailedMessageSize},
    {"writeFailedMessage", selfdoc::dos::writeFailedMessagePlace},
};

// The numbers both viewers use, beside the data each describes on the C++ side.
constexpr SharedFact numbers[] = {
    {"screenColumns", platform::screenColumns},
    {"lastColumn", platform::lastColumn},
    {"firstTextRow", platform::firstTextRow},
    {"lastTextRow", platform::lastTextRow},
    {"statusRow", platform::statusRow},
    {"pageLines", viewer::pageLines},
    {"lastTopGap", viewer::entriesBelowLastTop},
    {"labelMarkerSize", prompts::labelMarkerSize},
    {"statusCells", std::tuple_size_v<state::StatusLine>},
    {"headerCells", std::tuple_size_v<state::HeaderLine>},
    {"footerCells", texts::keyHelpCells},
    {"rowDigitsEnd", inSegment(at::statusLine) + texts::rowDigitsStart + texts::rowDigitCount - 1},
    {"rowDigitCount", texts::rowDigitCount},
    {"colDigitsEnd", inSegment(at::statusLine) + texts::colDigitsStart + texts::colDigitCount - 1},
    {"colDigitCount", texts::colDigitCount},
    {"writePromptRow", texts::writePromptRow},
    {"findFieldColumn", texts::findFieldColumn},
    {"lineNumberFieldColumn", texts::lineNumberFieldColumn},
    {"searchCapacity", texts::searchCapacity},
    {"lineNumberCells", texts::lineNumberCapacity},
    {"scanCodeCount", texts::scanCodeTable.size()},
    {"writeFailedMessageSize", texts::writeFailedMessage.size() + 1},  // and its zero
    {"guardRoom", state::CycleGuard::room},
    {"commandTextLimit", output::CommandTail::textLimit},
    {"columnStep", state::columnStep},
    {"widestColumnOffset", state::widestColumnOffset},
    {"startingPeriodMask", viewer::startingPeriodMask},
    {"longestPeriodMask", viewer::longestPeriodMask},
    {"headerAttribute", platform::attribute::header},
    {"headerAttribute", platform::attribute::status},
    {"headerAttribute", platform::attribute::promptStored},
    {"typedAttribute", platform::attribute::promptTyped},
    {"commandScreenAttribute", platform::attribute::commandScreen},
    {"exitStatusAttribute", platform::attribute::exitStatus},
    {"monoSegment", platform::monochromeVideoSegment},
    {"colourSegment", platform::colourVideoSegment},
    {"monoStatusPort", platform::monochromeCrtStatusPort},
    {"colourStatusPort", platform::colourCrtStatusPort},
    {"monoMode", platform::monochromeMode},
    {"requestForward", state::request::forward},
    {"requestBackward", state::request::backward},
    {"requestRestartAtTop", state::request::restartAtTop},
    {"kindFullRedraw", static_cast<std::uint8_t>(drawing::DrawingKind::FullRedraw)},
    {"kindRowFromAbove", static_cast<std::uint8_t>(drawing::DrawingKind::RowFromAbove)},
    {"kindRowFromBelow", static_cast<std::uint8_t>(drawing::DrawingKind::RowFromBelow)},
};

using Symbols = std::map<std::string, std::uint32_t, std::less<>>;

// The symbols of the map's lines that have the given number of words: the last is the name,
// the one before it the value in hex. Headings and other lines are passed over.
Symbols readSymbols(const std::string& mapPath, std::size_t words, bool outsideSections) {
    Symbols symbols;
    std::ifstream map(mapPath);
    bool inNoSection = false;
    for (std::string line; std::getline(map, line);) {
        if (line.starts_with("----")) {
            inNoSection = line.starts_with("---- No Section");
            continue;
        }
        std::istringstream fields(line);
        std::vector<std::string> read;
        for (std::string word; fields >> word;) {
            read.push_back(word);
        }
        if (read.size() != words || inNoSection != outsideSections) {
            continue;
        }
        const std::string& value = read[words - 2];
        std::uint32_t number = 0;
        const auto [end, fault] =
            std::from_chars(value.data(), value.data() + value.size(), number, 16);
        if (fault == std::errc{} && end == value.data() + value.size()) {
            symbols[read.back()] = number;
        }
    }
    return symbols;
}

// The "Value Name" lines outside every section: the equ values.
Symbols readEquValues(const std::string& mapPath) {
    return readSymbols(mapPath, 2, true);
}

// The "Real Virtual Name" lines of the sections: the labels of the code, by segment offset.
Symbols readLabels(const std::string& mapPath) {
    return readSymbols(mapPath, 3, false);
}

const Symbols& builtEquValues() {
    static const auto values = readEquValues(builtViewerMapPath());
    return values;
}

std::string inBothBases(std::uint32_t value) {
    std::ostringstream text;
    text << value << " (" << std::hex << std::uppercase << value << "h)";
    return text.str();
}

void expectSameAsTheAssembler(std::span<const SharedFact> facts) {
    const auto& equs = builtEquValues();
    ASSERT_FALSE(equs.empty()) << "the DOS viewer's map " << builtViewerMapPath()
                               << " lists no equ values";
    for (const SharedFact& fact : facts) {
        const auto found = equs.find(fact.name);
        if (found == equs.end()) {
            ADD_FAILURE() << fact.name << ": dos/constants.inc no longer names it";
            continue;
        }
        EXPECT_EQ(found->second, fact.value)
            << fact.name << ": dos/constants.inc gives " << inBothBases(found->second)
            << ", the C++ side " << inBothBases(fact.value);
    }
}

TEST(SharedFacts, EveryPlaceOfTheLayoutIsWhereTheAssemblerPutsIt) {
    expectSameAsTheAssembler(places);
}

TEST(SharedFacts, TheCodeRegionsAndTheirBudgetsAreTheAssemblers) {
    expectSameAsTheAssembler(codeRegions);
}

TEST(SharedFacts, TheNumbersBothViewersUseAreTheSame) {
    expectSameAsTheAssembler(numbers);
}

// The 8086 viewer lists the commands a held-back drawing passes over as bytes of its code,
// and the commands that set a flag as a table of (command, flag, value) rows.
TEST(SharedFacts, TheCommandsAHeldBackDrawingPassesOverAreTheSame) {
    const auto& symbols = builtEquValues();
    const auto labels = readLabels(builtViewerMapPath());
    ASSERT_TRUE(labels.contains("transferOrRequest") &&
                symbols.contains("transferOrRequestCount") && labels.contains("flagCommands") &&
                labels.contains("flagCommandsEnd"));
    const auto image = selfdoc::dos::viewerImage();
    const auto bytesAt = [&](std::uint32_t from, std::uint32_t to) {
        return std::string(image.begin() + (from - selfdoc::dos::imageOrigin),
                           image.begin() + (to - selfdoc::dos::imageOrigin));
    };
    const std::uint32_t listed = labels.at("transferOrRequest");
    const std::string passedOver = bytesAt(listed, listed + symbols.at("transferOrRequestCount"));
    std::string flagLetters;
    const std::string flagRows = bytesAt(labels.at("flagCommands"), labels.at("flagCommandsEnd"));
    for (std::size_t row = 0; row < flagRows.size(); row += 3) {
        flagLetters += flagRows[row];
    }
    for (int letter = 0; letter < 256; ++letter) {
        const char byte = static_cast<char>(letter);
        const auto command = static_cast<std::uint8_t>(letter);
        EXPECT_EQ(markup::handsControlOn(command), passedOver.contains(byte))
            << "\"~/" << byte << "\": passed over by one viewer's held-back drawing only";
        if (flagLetters.contains(byte)) {
            EXPECT_TRUE(markup::isEmbeddedCommand(command)) << "\"~/" << byte << "\"";
        }
    }
}

}  // namespace
}  // namespace selfdoc::testing::dos
