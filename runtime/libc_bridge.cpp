// What libstdc++ and libgcc, built for glibc, expect of the C library beyond what musl
// provides, and leaner stand-ins for the parts of libstdc++ that would bring in iostreams,
// locales and the demangler, and for the unwinder. The runtime is one thread and throws nothing.
#include <bits/functexcept.h>

#include <cstdint>
#include <cstdlib>

// The names and signatures below are the C and C++ libraries' own, reserved as they are.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" {

// glibc's flag that lets libstdc++ skip atomic reference counts; the runtime starts no thread.
char __libc_single_threaded = 1;
}

// The failures libstdc++ reports by exceptions (out of memory, a length past the maximum, an
// index out of range) are never caught here, so they end the program as an uncaught exception
// would: by abort, whose signal gives the terminal back. Defining them keeps libstdc++'s own
// versions out, which would bring in ios_base::failure and with it the locales.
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
// The runtime is built without exceptions, and every failure above aborts, so no exception is
// ever thrown: the parts of libstdc++'s archive that were built with them still name the
// unwinder in their clean-ups, which never run. These stand-ins keep it out (some 30 KB); one
// reached would end the program as an uncaught exception does.
extern "C" {
struct _Unwind_Exception;
struct _Unwind_Context;
void _Unwind_Resume(_Unwind_Exception*) {
    std::abort();
}
int __gxx_personality_v0(int, int, std::uint64_t, _Unwind_Exception*, _Unwind_Context*) {
    std::abort();
}
void* __cxa_begin_catch(void*) noexcept {
    std::abort();
}
void __cxa_end_catch() {
    std::abort();
}
void __cxa_rethrow() {
    std::abort();
}
void* __cxa_allocate_exception(std::size_t) noexcept {
    std::abort();
}
void __cxa_free_exception(void*) noexcept {
    std::abort();
}
void __cxa_throw(void*, void*, void (*)(void*)) {
    std::abort();
}
void __cxa_call_terminate(void*) noexcept {
    std::abort();
}
void __cxa_call_unexpected(void*) {
    std::abort();
}
}
namespace std {
// No exception is ever in flight.
bool uncaught_exception() noexcept {
    return false;
}
int uncaught_exceptions() noexcept {
    return 0;
}
}  // namespace std
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
