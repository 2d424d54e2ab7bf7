// What libstdc++ and libgcc, built for glibc, expect of the C library beyond what musl
// provides, and stand-ins for the unwinder. The runtime is one thread and throws nothing. (Its
// leaner stand-ins for parts of libstdc++ are in libstdcxx_stubs.cpp, which the Windows runtime
// shares.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The names and signatures below are the C and C++ libraries' own, reserved as they are.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" {

// glibc's flag that lets libstdc++ skip atomic reference counts; the runtime starts no thread.
char __libc_single_threaded = 1;
}

// The runtime is built without exceptions, and every failure libstdc++ reports aborts
// (libstdcxx_stubs.cpp), so no exception is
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
