// The one little-endian reader and writer of the stored formats: unsigned values of 1 to 8
// bytes at a position of a byte buffer, or appended to one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace selfdoc::platform::little_endian {

// The value of sizeof(T) bytes at the position; the caller has checked that they are there.
template <typename T>
T read(std::span<const std::uint8_t> bytes, std::size_t at) {
    static_assert(std::is_unsigned_v<T>);
    T value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) {
        value = static_cast<T>((value << 8) | bytes[at + i]);
    }
    return value;
}

// Stores the value in sizeof(T) bytes at the position.
template <typename T>
void write(std::span<std::uint8_t> bytes, std::size_t at, T value) {
    static_assert(std::is_unsigned_v<T>);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

template <typename T>
void append(std::vector<std::uint8_t>& out, T value) {
    static_assert(std::is_unsigned_v<T>);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace selfdoc::platform::little_endian
