// The terminal's key decoder, from any byte stream: no crash, no hang, every byte consumed.
// The first byte chooses where the escape delay passes, so sequences are also cut short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/key_decoder.h"

using namespace selfdoc::platform;
using namespace selfdoc::platform::terminal;

namespace {

// A terminfo description as a terminal might give it, with strings that overlap the common
// forms and one that is a prefix of another.
KeySequences terminalStrings() {
    return {{"\x1BOP", {0x00, 0x3B}},
            {"\x1B[1;2P", {0x00, 0x54}},
            {"\x1BOt", {0x00, 0x3F}},
            {"\x1B\t", {0x00, 0x0F}},
            {"\x1B[2", {0x00, 0x52}}};
}

void drain(KeyDecoder& decoder, std::size_t& keys) {
    while (const auto key = decoder.next()) {
        if (key->character == 0 && key->scanCode == 0) {
            std::abort();  // no PC key is all zeros
        }
        ++keys;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned delayEvery = data[0];
    KeyDecoder decoder(data[0] & 1 ? terminalStrings() : KeySequences{});
    std::size_t keys = 0;
    for (std::size_t i = 1; i < size; ++i) {
        decoder.feed(data[i]);
        if (delayEvery > 1 && i % delayEvery == 0 && decoder.waitingForMore()) {
            decoder.timeOut();
        }
        drain(decoder, keys);
    }
    decoder.timeOut();
    drain(decoder, keys);
    // At most two keys for each byte (an ESC given up as Esc, then the key it went before).
    if (decoder.waitingForMore() || decoder.front() || keys > 2 * size) {
        std::abort();
    }
    return 0;
}
