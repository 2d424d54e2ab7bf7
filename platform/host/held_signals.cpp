// Holding back the ending signals: the thread's mask, and the pending set asked for.
#include "platform/host/held_signals.h"

#include <pthread.h>

namespace selfdoc::platform::host {
namespace {

constexpr int endingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGXFSZ};

}  // namespace

HeldSignals::HeldSignals() {
    sigemptyset(&held_);
    for (const int signal : endingSignals) {
        sigaddset(&held_, signal);
    }
    pthread_sigmask(SIG_BLOCK, &held_, &before_);
}

HeldSignals::~HeldSignals() {
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

bool HeldSignals::arrived() const {
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) != 0) {
        return false;
    }
    for (const int signal : endingSignals) {
        // One held before, by whoever started the program, stays held after: not ours.
        if (sigismember(&before_, signal) != 1 && sigismember(&pending, signal) == 1) {
            return true;
        }
    }
    return false;
}

}  // namespace selfdoc::platform::host
