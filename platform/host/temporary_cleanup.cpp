// The table of temporary files a signal handler removes, and the handler.
//
// A signal handler is called with nothing but the signal's number, so what it removes must
// be where it can find it: this table at file scope is the one place, as the terminal
// session's record of the modes is for giving the terminal back. It holds copies, not the
// state of any command: the folder's descriptor and the temporary file's short name of each
// replacement that runs, written by the replacement alone. Everything the handler does is
// async-signal-safe: it reads lock-free flags and fixed arrays, calls unlinkat, sigaction
// and raise, and allocates nothing. The ordinary code writes a place whole before it marks
// it taken and unmarks it before the place changes, and installs or restores the handlers
// only with the signals blocked, so the handler never sees a half-written entry. The
// program has one thread, and starts programs with posix_spawn, whose child runs no handler
// before its exec.
#include "platform/host/temporary_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

namespace selfdoc::platform::host {
namespace {

// The signals whose default action ends the program and that come from outside it or from
// its writing; the ones of a fault (SIGSEGV and its kind) are no writer's to handle.
constexpr int endingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                 SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
constexpr std::size_t signalCount = std::size(endingSignals);
// A command writes one file at a time, and T one; a few more places spare.
constexpr std::size_t placeCount = 8;
// The replacement's temporary names are short and fixed in length; room for them.
constexpr std::size_t nameRoom = 32;

static_assert(std::atomic<bool>::is_always_lock_free);

// Zero at the start, so that the table costs the runtime's file no bytes.
struct Place {
    std::atomic<bool> taken;
    int folderFd;
    char name[nameRoom];
};

struct CleanupTable {
    Place places[placeCount];
    struct sigaction before[signalCount];  // the action each signal had before ours
    bool ours[signalCount];                // whether ours is installed for the signal
};
CleanupTable table;

void onEndingSignal(int signal);

sigset_t endingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endingSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

// Ours is installed for every signal not ignored (an ignored one ends nothing, and stays
// ignored), or the actions from before come back. Done with the signals blocked, so that no
// handler meets the table halfway. Nothing else in the program sets these signals' actions
// while a temporary file is open (the terminal session sets its own before the viewer runs).
void switchHandlers(bool install) {
    const sigset_t ending = endingSet();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &ending, &previous);
    struct sigaction ours {};
    ours.sa_handler = onEndingSignal;
    ours.sa_flags = SA_RESTART;
    ours.sa_mask = ending;
    for (std::size_t i = 0; i < signalCount; ++i) {
        if (install && !table.ours[i]) {
            sigaction(endingSignals[i], nullptr, &table.before[i]);
            table.ours[i] = table.before[i].sa_handler != SIG_IGN &&
                            sigaction(endingSignals[i], &ours, nullptr) == 0;
        } else if (!install && table.ours[i]) {
            sigaction(endingSignals[i], &table.before[i], nullptr);
            table.ours[i] = false;
        }
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// The temporary files go; then the signal is raised again under the action from before,
// which it meets as soon as this handler returns (it is blocked until then).
void onEndingSignal(int signal) {
    const int savedErrno = errno;
    for (Place& place : table.places) {
        if (place.taken.load()) {
            ::unlinkat(place.folderFd, place.name, 0);
        }
    }
    for (std::size_t i = 0; i < signalCount; ++i) {
        if (endingSignals[i] == signal && table.ours[i]) {
            sigaction(signal, &table.before[i], nullptr);
            table.ours[i] = false;
        }
    }
    ::raise(signal);
    errno = savedErrno;
}

bool anyTaken() {
    return std::any_of(std::begin(table.places), std::end(table.places),
                       [](const Place& place) { return place.taken.load(); });
}

}  // namespace

TemporaryGuard::TemporaryGuard(int folderFd, std::string_view name) {
    if (name.size() >= nameRoom) {
        return;
    }
    for (std::size_t i = 0; i < placeCount; ++i) {
        Place& place = table.places[i];
        if (place.taken.load()) {
            continue;
        }
        place.folderFd = folderFd;
        std::memcpy(place.name, name.data(), name.size());
        place.name[name.size()] = '\0';
        place.taken.store(true);  // a sequentially consistent store: the entry is whole first
        place_ = static_cast<int>(i);
        switchHandlers(true);
        return;
    }
}

TemporaryGuard::TemporaryGuard(TemporaryGuard&& other) noexcept
    : place_(std::exchange(other.place_, -1)) {}

TemporaryGuard& TemporaryGuard::operator=(TemporaryGuard&& other) noexcept {
    if (this != &other) {
        release();
        place_ = std::exchange(other.place_, -1);
    }
    return *this;
}

void TemporaryGuard::release() {
    if (place_ < 0) {
        return;
    }
    table.places[std::exchange(place_, -1)].taken.store(false);
    if (!anyTaken()) {
        switchHandlers(false);
    }
}

}  // namespace selfdoc::platform::host
