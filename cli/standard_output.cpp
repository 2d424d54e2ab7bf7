// std::cout through one buffer over descriptor 1 that remembers the first failed write.
#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "platform/host/write_all.h"
#include "platform/output_failure.h"

namespace selfdoc::cli {

StandardOutput::StandardOutput() : previous_(std::cout.rdbuf(this)) {
    setp(held_.data(), held_.data() + held_.size());
}

StandardOutput::~StandardOutput() {
    drain();
    std::cout.rdbuf(previous_);
}

bool StandardOutput::writeOut(const char* bytes, std::size_t count) {
    if (error_ != 0) {
        return false;  // after a failure nothing more goes out: the output is lost already
    }
    const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes), count);
    if (platform::host::writeAll(STDOUT_FILENO, span) != count) {
        error_ = errno;
        return false;
    }
    return true;
}

bool StandardOutput::drain() {
    const auto count = static_cast<std::size_t>(pptr() - pbase());
    setp(held_.data(), held_.data() + held_.size());
    return writeOut(held_.data(), count);
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// What does not fit beside what is held goes out at once, without a copy.
std::streamsize StandardOutput::xsputn(const char* text, std::streamsize count) {
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        traits_type::copy(pptr(), text, size);
        pbump(static_cast<int>(count));
        return count;
    }
    return drain() && writeOut(text, size) ? count : 0;
}

int StandardOutput::sync() {
    return drain() ? 0 : -1;
}

std::optional<std::string> StandardOutput::finish() {
    std::cout.flush();
    if (error_ == 0) {
        return std::nullopt;
    }
    return platform::standardOutputFailure(std::strerror(error_));
}

}  // namespace selfdoc::cli
