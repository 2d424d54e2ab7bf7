// Leaner stand-ins for the parts of libstdc++ that would bring iostreams, locales and the
// demangler into a packed document's runtime, the Linux one and the Windows one alike. The
// runtimes catch only their own exception.
#include <bits/functexcept.h>

#include <cstdlib>

// The names and signatures below are the C++ library's own, reserved as they are.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
// The failures libstdc++ reports by exceptions (out of memory, a length past the maximum, an
// index out of range) are never caught here, so they end the program as an uncaught exception
// would: by abort (whose signal gives a terminal back on Linux). Defining them keeps libstdc++'s
// own versions out, which would bring in ios_base::failure and with it the locales.
namespace std {
void __throw_bad_exception() {
    std::abort();
}
void __throw_bad_alloc() {
    std::abort();
}
void __throw_bad_array_new_length() {
    std::abort();
}
void __throw_bad_cast() {
    std::abort();
}
void __throw_bad_typeid() {
    std::abort();
}
void __throw_logic_error(const char*) {
    std::abort();
}
void __throw_domain_error(const char*) {
    std::abort();
}
void __throw_invalid_argument(const char*) {
    std::abort();
}
void __throw_length_error(const char*) {
    std::abort();
}
void __throw_out_of_range(const char*) {
    std::abort();
}
void __throw_out_of_range_fmt(const char*, ...) {
    std::abort();
}
void __throw_runtime_error(const char*) {
    std::abort();
}
void __throw_range_error(const char*) {
    std::abort();
}
void __throw_overflow_error(const char*) {
    std::abort();
}
void __throw_underflow_error(const char*) {
    std::abort();
}
void __throw_ios_failure(const char*) {
    std::abort();
}
void __throw_ios_failure(const char*, int) {
    std::abort();
}
void __throw_future_error(int) {
    std::abort();
}
void __throw_bad_function_call() {
    std::abort();
}
}  // namespace std

// The default terminate handler prints the exception's demangled type, which brings in the
// demangler (some 47 KB); a plain abort ends the program the same way.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
}  // namespace __gnu_cxx
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
