// zlib's CRC-32 for the WebAssembly build: Debian's emscripten ships no zlib (its ports are
// fetched from the network), and CRC-32 is all the viewer takes from zlib. Same name, same
// types and the same value as zlib's crc32.
#pragma once

#include <cstddef>

using uLong = unsigned long;
using uInt = unsigned int;
using Bytef = unsigned char;
#define Z_NULL nullptr

extern "C" uLong crc32(uLong crc, const Bytef* buf, uInt len);
