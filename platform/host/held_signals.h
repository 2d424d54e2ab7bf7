// The signals that end a program (Ctrl+C, Ctrl+\, kill's TERM, a hang-up, a file grown past
// its limit) held back while a file is being made beside its place, so that the program can
// stop, remove its temporary file and only then end as the signal asks.
#pragma once

#include <signal.h>

namespace selfdoc::platform::host {

class HeldSignals {
  public:
    HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    // Lets them through again: one that arrived meanwhile takes effect now, so whatever is to
    // be cleaned up goes before this.
    ~HeldSignals();

    // Whether one of them has arrived and waits: the work is to stop.
    bool arrived() const;

  private:
    sigset_t held_{};
    sigset_t before_{};
};

}  // namespace selfdoc::platform::host
