// Where the legacy DOS file keeps each of its parts, as file offsets. The running program
// sees each part at its segment offset: the file offset + C0h. The DOS viewer names the same
// places in dos/constants.inc; tests/dos/shared_facts_test.cpp compares every place that
// both name with the assembler's map, by name, so a place moved in one copy fails there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace selfdoc::image::legacy {

inline constexpr std::size_t fileToSegment = 0xC0;

constexpr std::uint16_t inSegment(std::size_t fileOffset) {
    return static_cast<std::uint16_t>(fileOffset + fileToSegment);
}

namespace at {
constexpr std::size_t lastPageBytes = 0x0002;
constexpr std::size_t pageCount = 0x0004;
constexpr std::size_t headerParagraphs = 0x0008;
constexpr std::size_t minimumExtra = 0x000A;
constexpr std::size_t maximumExtra = 0x000C;
constexpr std::size_t initialSs = 0x000E;
constexpr std::size_t initialSp = 0x0010;
constexpr std::size_t initialIp = 0x0014;
constexpr std::size_t initialCs = 0x0016;
constexpr std::size_t relocationTable = 0x0018;
constexpr std::size_t loadModule = 0x0040;
constexpr std::size_t banner = 0x004E;
constexpr std::size_t continueMessage = 0x01D3;
constexpr std::size_t videoModeMessage = 0x01F6;
constexpr std::size_t videoSegment = 0x021F;
constexpr std::size_t crtStatusPort = 0x0221;
constexpr std::size_t writePrompt = 0x0E94;
constexpr std::size_t fileNameField = 0x0F0A;
constexpr std::size_t textAttribute = 0x0F4D;
constexpr std::size_t statusLine = 0x0F4E;
constexpr std::size_t statusPadding = 0x0F9E;
constexpr std::size_t scanCodeTable = 0x0FC5;
constexpr std::size_t headerLine = 0x0FD5;
constexpr std::size_t searchString = 0x1028;
constexpr std::size_t goToLinePrompt = 0x1069;
constexpr std::size_t lineNumberField = 0x10BA;
constexpr std::size_t findPrompt = 0x10C0;
constexpr std::size_t textLength = 0x1117;
constexpr std::size_t entryCount = 0x1119;
constexpr std::size_t lineStartsAddress = 0x111B;
constexpr std::size_t commandTail = 0x1525;
constexpr std::size_t execParameterBlock = 0x15A6;
constexpr std::size_t text = 0x16A8;
constexpr std::size_t cellOffset = 0x0223;
constexpr std::size_t autoScrollRequest = 0x0225;  // the control flags, a byte each
constexpr std::size_t quitRequested = 0x0226;
constexpr std::size_t textHidden = 0x0227;
constexpr std::size_t pendingLabel = 0x0228;
constexpr std::size_t keysRestricted = 0x022A;
constexpr std::size_t directVideo = 0x022B;
constexpr std::size_t searchLength = 0x1026;
constexpr std::size_t topLine = 0x1111;
constexpr std::size_t columnOffset = 0x1113;
}  // namespace at

}  // namespace selfdoc::image::legacy
