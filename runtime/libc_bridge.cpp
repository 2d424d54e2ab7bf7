// What libstdc++ and libgcc, built for glibc, expect of the C library beyond what musl
// provides. The runtime is one thread. (Its leaner stand-ins for parts of libstdc++ are in
// libstdcxx_stubs.cpp, which the Windows runtime shares.)
#include <sys/random.h>
#include <time.h>

#include <cstdint>

// The names and signatures below are the C and C++ libraries' own, reserved as they are.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" {

// glibc's flag that lets libstdc++ skip atomic reference counts; the runtime starts no thread.
char __libc_single_threaded = 1;

struct dl_find_object;

// glibc's fast lookup of unwind data; failing it sends the unwinder to dl_iterate_phdr,
// which musl has.
int _dl_find_object(void*, dl_find_object*) {
    return -1;
}

// glibc's source of random numbers, behind std::random_device (the names of temporary
// files); musl has the kernel's getrandom. Where that fails, the clock still varies.
std::uint32_t arc4random() {
    std::uint32_t value = 0;
    if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        value = static_cast<std::uint32_t>(now.tv_nsec) ^ static_cast<std::uint32_t>(now.tv_sec);
    }
    return value;
}
}

// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
