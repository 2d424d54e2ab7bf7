// Turning the bytes a terminal sends into the keys a PC keyboard gives: each key a character
// code and the scan code of a US layout. A pure decoder: bytes in, and the passing of the
// escape delay in, keys out; it reads no clock and no terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/terminal/key_sequences.h"

namespace selfdoc::platform::terminal {

using KeySequences = std::vector<std::pair<std::string, Key>>;

class KeyDecoder {
  public:
    // The terminal's own key strings come first and win over the standard ones.
    explicit KeyDecoder(KeySequences sequences);

    void feed(std::uint8_t byte);
    // An escape sequence has begun and may go on: the caller waits the escape delay for more.
    bool waitingForMore() const { return !pending_.empty() || !utf8_.empty(); }
    // The escape delay passed with no byte: a lone ESC is the Esc key. Nothing stays pending.
    void timeOut();
    std::optional<Key> next();
    // The key next() would give, left in place.
    std::optional<Key> front() const;

  private:
    void feedEscaped(std::uint8_t byte);
    void feedUtf8(std::uint8_t byte);
    void restartAfterEsc(std::uint8_t byte);
    void finishSequence(std::string_view sequence, bool alt);
    std::optional<Key> known(std::string_view bytes) const;
    std::optional<Key> modified(std::string_view sequence, bool alt) const;
    bool isPrefix(std::string_view bytes) const;

    KeySequences sequences_;
    std::string pending_;             // ESC and what followed it so far
    bool altPending_ = false;         // an ESC came before pending_'s: Alt, or a lone Esc
    std::vector<std::uint8_t> utf8_;  // the bytes of a character so far
    std::deque<Key> keys_;
};

}  // namespace selfdoc::platform::terminal
