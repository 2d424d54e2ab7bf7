// The one way an operation on outside input fails: Result<T> holds the value or the Error
// whose message the user sees. It is std::expected where the standard library has it, and a
// small stand-in of the same interface where it does not (the libc++ of the WebAssembly
// build), so that the same code builds for both.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <version>

#if defined(__cpp_lib_expected)
#include <expected>
#endif

namespace selfdoc {

// What went wrong, as the user is told it: the file or input named, the fault said.
struct Error {
    std::string message;
    friend bool operator==(const Error&, const Error&) = default;
};

namespace standin {

// The failing side of a Result, as std::unexpected is.
class Unexpected {
  public:
    explicit Unexpected(Error error) : error_(std::move(error)) {}
    const Error& error() const& { return error_; }
    Error&& error() && { return std::move(error_); }

  private:
    Error error_;
};

// The value or the Error; value() and * on an Error stop the program (std::get throws).
template <typename T>
class Result {
  public:
    Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: as expected
    Result(Unexpected failure)                                            // NOLINT: as expected
        : held_(std::in_place_index<1>, std::move(failure).error()) {}

    bool has_value() const { return held_.index() == 0; }  // NOLINT(readability-identifier-naming)
    explicit operator bool() const { return has_value(); }
    T& value() & { return std::get<0>(held_); }
    const T& value() const& { return std::get<0>(held_); }
    T&& value() && { return std::get<0>(std::move(held_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(held_); }
    template <typename U>
    T value_or(U&& otherwise) const& {  // NOLINT(readability-identifier-naming)
        return has_value() ? value() : static_cast<T>(std::forward<U>(otherwise));
    }

  private:
    std::variant<T, Error> held_;
};

template <>
class Result<void> {
  public:
    Result() = default;
    Result(Unexpected failure) : error_(std::move(failure).error()) {}  // NOLINT: as expected

    bool has_value() const { return !error_; }  // NOLINT(readability-identifier-naming)
    explicit operator bool() const { return has_value(); }
    void value() const {}
    void operator*() const {}
    const Error& error() const { return *error_; }

  private:
    std::optional<Error> error_;
};

}  // namespace standin

#if defined(__cpp_lib_expected)
template <typename T>
using Result = std::expected<T, Error>;
using Failure = std::unexpected<Error>;
#else
template <typename T>
using Result = standin::Result<T>;
using Failure = standin::Unexpected;
#endif

// The failure a Result is made from: `return fail("name: cannot be read");`.
inline Failure fail(Error error) {
    return Failure(std::move(error));
}
inline Failure fail(std::string message) {
    return Failure(Error{std::move(message)});
}

}  // namespace selfdoc
