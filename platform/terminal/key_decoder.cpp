// The key decoder's matching: the terminal's own strings and the standard table, the reading
// of Shift, Ctrl and Alt in them, and the byte-by-byte state of a sequence in progress.
#include "platform/terminal/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"

namespace selfdoc::platform::terminal {
namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::size_t longestSequence = 16;

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// xterm's modifier parameter: 1, plus 1 for Shift, 2 for Alt, 4 for Ctrl and 8 for Meta.
std::optional<Modifiers> fromParameter(int parameter) {
    if (parameter < 1 || parameter > 16) {
        return std::nullopt;
    }
    const int bits = parameter - 1;
    return Modifiers{(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

std::uint8_t modifiedBase(std::uint8_t plain, std::uint8_t shift, std::uint8_t ctrl,
                          std::uint8_t alt, Modifiers held) {
    return held.alt ? alt : held.ctrl ? ctrl : held.shift ? shift : plain;
}

// The PC gives F1 to F12 under Shift, Ctrl and Alt scan codes of their own (Alt before Ctrl
// before Shift); every other key is the same key under them.
Key withModifiers(Key key, Modifiers held) {
    if (key.character != 0) {
        return key;
    }
    const std::uint8_t code = key.scanCode;
    if (code >= scan::f1 && code <= scan::f10) {
        const std::uint8_t base = modifiedBase(scan::f1, 0x54, 0x5E, 0x68, held);
        return extendedKey(static_cast<std::uint8_t>(base + code - scan::f1));
    }
    if (code == scan::f11 || code == scan::f11 + 1) {
        const std::uint8_t base = modifiedBase(scan::f11, 0x87, 0x89, 0x8B, held);
        return extendedKey(static_cast<std::uint8_t>(base + code - scan::f11));
    }
    return key;
}

// A finished CSI or SS3 sequence: ESC, '[' or 'O', numbers split by ';', one final byte.
struct ControlSequence {
    char introducer;
    std::vector<int> numbers;
    char final;
};

std::optional<ControlSequence> parse(std::string_view bytes) {
    if (bytes.size() < 3) {
        return std::nullopt;
    }
    ControlSequence parsed{bytes[1], {0}, bytes.back()};
    for (const char c : bytes.substr(2, bytes.size() - 3)) {
        if (c == ';' && parsed.numbers.size() < 2) {
            parsed.numbers.push_back(0);
        } else if (c >= '0' && c <= '9' && parsed.numbers.back() < 1000) {
            parsed.numbers.back() = parsed.numbers.back() * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (bytes.size() == 3) {
        parsed.numbers.clear();
    }
    return parsed;
}

bool isTildeForm(char final) {
    return final == '~' || final == '^' || final == '$' || final == '@';
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A sequence ends at its final byte; rxvt also ends CSI n with "$" for Shift.
bool endsSequence(char introducer, std::uint8_t byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (introducer == '[' && byte == '$');
}

}  // namespace

KeyDecoder::KeyDecoder(KeySequences sequences) : sequences_(std::move(sequences)) {
    std::erase_if(sequences_, [](const auto& entry) {
        return entry.first.size() < 2 || entry.first[0] != '\x1B';
    });
}

// The terminal's own strings first, then the standard table.
std::optional<Key> KeyDecoder::known(std::string_view bytes) const {
    const auto own = std::find_if(sequences_.begin(), sequences_.end(),
                                  [&](const auto& entry) { return entry.first == bytes; });
    if (own != sequences_.end()) {
        return own->second;
    }
    const auto table = standardKeySequences();
    const auto standard = std::find_if(
        table.begin(), table.end(), [&](const KeySequence& entry) { return entry.bytes == bytes; });
    if (standard != table.end()) {
        return standard->key;
    }
    return std::nullopt;
}

bool KeyDecoder::isPrefix(std::string_view bytes) const {
    const auto longer = [&](std::string_view sequence) {
        return sequence.size() > bytes.size() && sequence.starts_with(bytes);
    };
    const auto table = standardKeySequences();
    return std::any_of(sequences_.begin(), sequences_.end(),
                       [&](const auto& entry) { return longer(entry.first); }) ||
           std::any_of(table.begin(), table.end(),
                       [&](const KeySequence& entry) { return longer(entry.bytes); });
}

// A sequence the tables do not hold as it stands: the same key with Shift, Ctrl or Alt, in
// xterm's form (CSI 1;5A, CSI 5;2~, SS3 2P) or rxvt's (CSI a, SS3 a, CSI 5^, CSI 5$, CSI 5@).
std::optional<Key> KeyDecoder::modified(std::string_view sequence, bool alt) const {
    const auto parsed = parse(sequence);
    if (!parsed) {
        return std::nullopt;
    }
    Modifiers held{false, false, alt};
    const std::vector<int>& numbers = parsed->numbers;
    if (numbers.size() == 2 || (numbers.size() == 1 && parsed->introducer == 'O')) {
        const auto parameter = fromParameter(numbers.back());
        if (!parameter) {
            return std::nullopt;
        }
        held = {parameter->shift, parameter->ctrl, parameter->alt || alt};
    }
    std::optional<Key> key;
    if (parsed->introducer == '[' && isTildeForm(parsed->final) && !numbers.empty()) {
        held.ctrl = held.ctrl || parsed->final == '^' || parsed->final == '@';
        held.shift = held.shift || parsed->final == '$' || parsed->final == '@';
        key = known("\x1B[" + std::to_string(numbers.front()) + "~");
    } else if (isLetter(parsed->final) && (numbers.size() < 2 || numbers.front() == 1)) {
        char final = parsed->final;
        if (final >= 'a' && final <= 'd') {
            held.shift = held.shift || parsed->introducer == '[';
            held.ctrl = held.ctrl || parsed->introducer == 'O';
            final = static_cast<char>(final - 'a' + 'A');
        }
        // xterm writes F1 to F4 with a modifier as CSI 1;2P and so on, not as SS3.
        const bool functionKey = final >= 'P' && final <= 'S';
        const char introducer = functionKey ? 'O' : parsed->introducer;
        key = known(std::string("\x1B") + introducer + final);
    }
    return key ? std::optional(withModifiers(*key, held)) : std::nullopt;
}

void KeyDecoder::feed(std::uint8_t byte) {
    if (!pending_.empty()) {
        feedEscaped(byte);
    } else if (!utf8_.empty() || byte >= 0xC0) {
        feedUtf8(byte);
    } else if (byte == esc) {
        pending_.push_back(static_cast<char>(byte));
    } else if (const auto key = keyForByte(byte)) {
        keys_.push_back(*key);
    }
}

// The byte after an ESC: a second ESC may be Alt before a sequence; a byte that starts no
// sequence is Alt with that key.
void KeyDecoder::restartAfterEsc(std::uint8_t byte) {
    if (byte == esc) {
        if (altPending_) {
            keys_.push_back({esc, scan::escape});
        }
        altPending_ = true;
        return;
    }
    const bool alt = altPending_;
    if (byte >= 0x80) {
        pending_.clear();
        altPending_ = false;
        if (alt) {
            keys_.push_back({esc, scan::escape});
        }
        feed(byte);  // a character typed with Alt is the character
        return;
    }
    pending_.push_back(static_cast<char>(byte));
    if (known(pending_)) {
        finishSequence(pending_, alt);
        return;
    }
    if (isPrefix(pending_)) {
        return;
    }
    pending_.clear();
    altPending_ = false;
    if (alt) {
        keys_.push_back({esc, scan::escape});
    }
    if (const auto key = keyForByte(byte)) {
        keys_.push_back({0x00, key->scanCode});
    }
}

// Known sequences give their keys, and their Shift, Ctrl and Alt forms the same keys;
// anything else that looks like a control sequence is dropped whole. A control byte in the
// middle ends the sequence and is read afresh.
void KeyDecoder::feedEscaped(std::uint8_t byte) {
    if (pending_.size() == 1) {
        restartAfterEsc(byte);
        return;
    }
    if (byte < 0x20 || byte >= 0x7F) {
        pending_.clear();
        altPending_ = false;
        feed(byte);
        return;
    }
    pending_.push_back(static_cast<char>(byte));
    if (known(pending_)) {
        finishSequence(pending_, altPending_);
        return;
    }
    if (isPrefix(pending_)) {
        return;
    }
    const char introducer = pending_[1];
    const bool controlSequence = introducer == '[' || introducer == 'O';
    if (controlSequence && !endsSequence(introducer, byte) && pending_.size() < longestSequence) {
        return;
    }
    finishSequence(controlSequence ? pending_ : std::string_view(), altPending_);
}

void KeyDecoder::finishSequence(std::string_view sequence, bool alt) {
    if (const auto key = known(sequence)) {
        keys_.push_back(withModifiers(*key, {false, false, alt}));
    } else if (const auto modifiedKey = modified(sequence, alt)) {
        keys_.push_back(*modifiedKey);
    }
    pending_.clear();
    altPending_ = false;
}

// The bytes of a character are gathered, then decoded whole: a lead byte that starts no
// character, and a character that is not well-formed (an overlong form such as C0 80 for
// NUL, a surrogate), give no key. ASCII comes as single bytes.
void KeyDecoder::feedUtf8(std::uint8_t byte) {
    if (utf8_.empty()) {
        if (utf8::sequenceLength(byte) > 1) {
            utf8_.push_back(byte);
        }
        return;
    }
    if ((byte & 0xC0) != 0x80) {
        utf8_.clear();  // a broken character is dropped; the byte starts afresh
        feed(byte);
        return;
    }
    utf8_.push_back(byte);
    if (utf8_.size() < utf8::sequenceLength(utf8_.front())) {
        return;
    }
    const utf8::Decoded decoded = utf8::decode(utf8_, 0);
    utf8_.clear();
    if (decoded.length == 0) {
        return;
    }
    if (const auto code = cp437::byteFor(decoded.value)) {
        keys_.push_back({*code, 0x00});
    }
}

void KeyDecoder::timeOut() {
    utf8_.clear();
    if (altPending_) {
        keys_.push_back({esc, scan::escape});
    }
    if (pending_.size() == 1) {
        keys_.push_back({esc, scan::escape});
    } else if (pending_.size() == 2) {
        if (const auto key = keyForByte(static_cast<std::uint8_t>(pending_[1]))) {
            keys_.push_back({0x00, key->scanCode});  // Alt+[ or Alt+O
        }
    }
    pending_.clear();
    altPending_ = false;
}

std::optional<Key> KeyDecoder::front() const {
    if (keys_.empty()) {
        return std::nullopt;
    }
    return keys_.front();
}

std::optional<Key> KeyDecoder::next() {
    if (keys_.empty()) {
        return std::nullopt;
    }
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace selfdoc::platform::terminal