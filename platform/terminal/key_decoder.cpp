// Decoding the bytes a terminal sends into PC keys: escape sequences by table, UTF-8 characters
// through code page 437.
#include "platform/terminal/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/pc_keyboard.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"

namespace selfdoc::platform::terminal {
namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::size_t longestSequence = 16;

Key extended(std::uint8_t scanCode) {
    return {0x00, scanCode};
}

// xterm's modifier parameter: 2 Shift, 3 Alt, 5 Ctrl; with the PC's scan code bases for
// F1 to F10 under each.
struct Modifier {
    const char* parameter;
    std::uint8_t functionBase;
};
constexpr Modifier modifiers[] = {{"2", 0x54}, {"5", 0x5E}, {"3", 0x68}};

}  // namespace

KeySequences standardKeySequences() {
    KeySequences table = {
        {"\x1B[A", extended(scan::up)},      {"\x1BOA", extended(scan::up)},
        {"\x1B[B", extended(scan::down)},    {"\x1BOB", extended(scan::down)},
        {"\x1B[C", extended(scan::right)},   {"\x1BOC", extended(scan::right)},
        {"\x1B[D", extended(scan::left)},    {"\x1BOD", extended(scan::left)},
        {"\x1B[H", extended(scan::home)},    {"\x1BOH", extended(scan::home)},
        {"\x1B[1~", extended(scan::home)},   {"\x1B[7~", extended(scan::home)},
        {"\x1B[F", extended(scan::end)},     {"\x1BOF", extended(scan::end)},
        {"\x1B[4~", extended(scan::end)},    {"\x1B[8~", extended(scan::end)},
        {"\x1B[5~", extended(scan::pageUp)}, {"\x1B[6~", extended(scan::pageDown)},
        {"\x1B[2~", extended(scan::insert)}, {"\x1B[3~", extended(scan::del)},
        {"\x1B[Z", extended(scan::tab)},     {"\x1B[[A", extended(scan::f1)},
        {"\x1B[[B", extended(0x3C)},         {"\x1B[[C", extended(0x3D)},
        {"\x1B[[D", extended(0x3E)},         {"\x1B[[E", extended(0x3F)},
    };
    // F1 to F4 as SS3 P to S and CSI 11~ to 14~; F5 to F10 as CSI 15~, 17~ to 21~.
    const char* const numbers[] = {"11", "12", "13", "14", "15", "17", "18", "19", "20", "21"};
    for (int key = 0; key < 10; ++key) {
        const auto f = static_cast<std::uint8_t>(scan::f1 + key);
        table.push_back({std::string("\x1B[") + numbers[key] + "~", extended(f)});
        if (key < 4) {
            const char final = static_cast<char>('P' + key);
            table.push_back({std::string("\x1BO") + final, extended(f)});
            for (const Modifier& m : modifiers) {
                table.push_back({std::string("\x1B[1;") + m.parameter + final,
                                 extended(static_cast<std::uint8_t>(m.functionBase + key))});
            }
        }
        for (const Modifier& m : modifiers) {
            table.push_back({std::string("\x1B[") + numbers[key] + ";" + m.parameter + "~",
                             extended(static_cast<std::uint8_t>(m.functionBase + key))});
        }
    }
    return table;
}

std::optional<Key> keyForByte(std::uint8_t byte) {
    switch (byte) {
        case 0x00:
            return Key{0x00, 0x03};
        case 0x0A:
            return Key{0x0A, scan::enter};
        case 0x7F:
        case 0x08:
            return Key{0x08, scan::backspace};  // the erase key, whichever byte it sends
        case 0x1C:
            return Key{0x1C, 0x2B};
        case 0x1D:
            return Key{0x1D, 0x1B};
        case 0x1E:
            return Key{0x1E, 0x07};
        case 0x1F:
            return Key{0x1F, 0x0C};
        default:
            break;
    }
    if (byte >= 0x80) {
        return std::nullopt;
    }
    return keyForCharacter(byte);
}

KeyDecoder::KeyDecoder(KeySequences sequences) : sequences_(std::move(sequences)) {
    const KeySequences standard = standardKeySequences();
    sequences_.insert(sequences_.end(), standard.begin(), standard.end());
    std::erase_if(sequences_, [](const auto& entry) {
        return entry.first.size() < 2 || entry.first[0] != '\x1B';
    });
}

bool KeyDecoder::isPrefix(const std::string& bytes) const {
    return std::any_of(sequences_.begin(), sequences_.end(), [&](const auto& entry) {
        return entry.first.size() > bytes.size() &&
               entry.first.compare(0, bytes.size(), bytes) == 0;
    });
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

// Known sequences give their keys; ESC and one more byte that starts none is Alt with that
// key; anything else that looks like a control sequence is dropped whole.
void KeyDecoder::feedEscaped(std::uint8_t byte) {
    pending_.push_back(static_cast<char>(byte));
    const auto known = std::find_if(sequences_.begin(), sequences_.end(),
                                    [&](const auto& entry) { return entry.first == pending_; });
    if (known != sequences_.end()) {
        keys_.push_back(known->second);
        pending_.clear();
        return;
    }
    if (isPrefix(pending_)) {
        return;
    }
    if (pending_.size() == 2) {
        pending_.clear();
        if (byte == esc) {
            keys_.push_back({esc, scan::escape});
            pending_.push_back(static_cast<char>(esc));
        } else if (const auto key = keyForByte(byte)) {
            keys_.push_back({0x00, key->scanCode});
        }
        return;
    }
    const bool controlSequence = pending_[1] == '[' || pending_[1] == 'O';
    const bool finished = byte >= 0x40 && byte <= 0x7E;
    if (!controlSequence || finished || pending_.size() >= longestSequence) {
        pending_.clear();
    }
}

// The bytes of a character are gathered, then decoded whole; a lead byte that starts no
// character, and a character that is not well-formed, give no key.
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
    if (pending_.size() == 1) {
        keys_.push_back({esc, scan::escape});
    } else if (pending_.size() == 2) {
        if (const auto key = keyForByte(static_cast<std::uint8_t>(pending_[1]))) {
            keys_.push_back({0x00, key->scanCode});  // Alt+[ or Alt+O
        }
    }
    pending_.clear();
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
