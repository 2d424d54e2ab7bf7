// PC keyboard scan codes (US layout) of the keys the viewer tells apart.
#pragma once

#include <cstdint>

namespace selfdoc::platform::scan {

inline constexpr std::uint8_t escape = 0x01;
inline constexpr std::uint8_t backspace = 0x0E;
inline constexpr std::uint8_t tab = 0x0F;
inline constexpr std::uint8_t letterT = 0x14;
inline constexpr std::uint8_t letterU = 0x16;
inline constexpr std::uint8_t enter = 0x1C;
inline constexpr std::uint8_t letterS = 0x1F;
inline constexpr std::uint8_t letterF = 0x21;
inline constexpr std::uint8_t letterC = 0x2E;
inline constexpr std::uint8_t letterN = 0x31;
inline constexpr std::uint8_t space = 0x39;
inline constexpr std::uint8_t f1 = 0x3B;
inline constexpr std::uint8_t f9 = 0x43;
inline constexpr std::uint8_t f10 = 0x44;
inline constexpr std::uint8_t f11 = 0x85;
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t pageUp = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t pageDown = 0x51;
inline constexpr std::uint8_t insert = 0x52;
inline constexpr std::uint8_t del = 0x53;

}  // namespace selfdoc::platform::scan

// The character codes of the keys the viewer tells apart by character.
namespace selfdoc::platform::character {

inline constexpr std::uint8_t backspace = 0x08;
inline constexpr std::uint8_t enter = 0x0D;
inline constexpr std::uint8_t escape = 0x1B;
inline constexpr std::uint8_t space = 0x20;

}  // namespace selfdoc::platform::character
