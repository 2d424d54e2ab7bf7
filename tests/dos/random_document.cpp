// The grammar of random documents and key scripts. Weights keep the codes that end a run
// (Q, Esc) or hold it (W, X) rare, so that most cases get through their keys.
#include "dos/random_document.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/pc_keyboard.h"
#include "support/scenario.h"

namespace selfdoc::testing::dos {
namespace {

using Random = std::mt19937;

// Gives 0 to bound - 1, so bound must be at least 1. Every choice in a case draws from the one
// generator, so adding, removing or moving a call changes what a given seed produces.
int below(Random& random, int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(random);
}

bool chance(Random& random, int percent) {
    return below(random, 100) < percent;
}

// The result refers into the vector, which must not be empty and must outlive the use of the
// result. Listing a value twice doubles its weight.
template <typename T>
const T& pick(Random& random, const std::vector<T>& from) {
    return from[static_cast<std::size_t>(below(random, static_cast<int>(from.size())))];
}

std::string word(Random& random) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCXYZ0123456789.,;:-{}#/";
    std::string text;
    const int length = 1 + below(random, 9);
    for (int i = 0; i < length; ++i) {
        // About 3 in 100 characters are high bytes, 80h to FEh. The others come from the list,
        // whose size is taken less one for its closing zero. Neither source holds a space, a tilde
        // or a line end, so a word never starts a code by itself.
        text += chance(random, 3) ? static_cast<char>(0x80 + below(random, 0x7F))
                                  : letters[below(random, static_cast<int>(sizeof letters) - 1)];
    }
    return text;
}

std::string braced(Random& random) {
    std::string text = "{" + (chance(random, 20) ? std::string() : word(random));
    // Adds 58 to 127 characters to a word of at most 9, so the lengths fall on both sides of the
    // two limits.
    if (chance(random, 4)) {
        // Around the longest command text a tail can carry (123 bytes) and the field's 63.
        text += std::string(static_cast<std::size_t>(58 + below(random, 70)), 'c');
    }
    if (chance(random, 30)) {
        text += " ~1F" + word(random);
    }
    // The closing brace is left off in 15 of 100 cases, so an argument can run on into whatever
    // follows it on the line.
    return chance(random, 85) ? text + "}" : text;
}

std::string hexDigit(Random& random) {
    return std::string(1, "0123456789ABCDEFabcdef"[below(random, 22)]);
}

std::string embeddedCommand(Random& random) {
    // The gap between one bound and the next is the weight in percent: U has rolls 0 to 7, so 8,
    // while Q has only 61 and 62, so 2.
    const int roll = below(random, 100);
    if (roll < 8)
        return "~/U";
    if (roll < 16)
        return "~/D";
    if (roll < 22)
        return "~/T";
    if (roll < 25)
        return "~/W";
    if (roll < 33)
        return "~/H" + braced(random);
    if (roll < 41)
        return "~/F" + braced(random);
    if (roll < 47)
        return "~/O";
    if (roll < 53)
        return "~/N";
    if (roll < 56)
        return "~/P";
    if (roll < 61)
        return "~/R";
    if (roll < 63)
        return "~/Q";
    if (roll < 67)
        return "~/S";
    if (roll < 70)
        return "~/B";
    if (roll < 73)
        return "~/Z";
    if (roll < 81)
        return "~/" + std::string(1, static_cast<char>('0' + below(random, 10)));
    if (roll < 88)
        return "~/" + braced(random);
    if (roll < 91)
        return "~/X" + braced(random);
    if (roll < 94)
        return "~/X";
    // Characters that no branch above puts directly after the slash, two of them lower-case
    // letters; with "~" a second tilde follows at once.
    return "~/" + std::string(1, "sx?~"[below(random, 4)]);
}

std::string tildeCode(Random& random) {
    const int roll = below(random, 100);
    if (roll < 30)
        return "~" + hexDigit(random) + hexDigit(random);
    // A hex digit with a G after it is a pair that breaks off at its second character; "~G1" below
    // breaks off at its first.
    if (roll < 36)
        return "~" + hexDigit(random) + "G";
    if (roll < 42)
        return "~~";
    if (roll < 46)
        return "~{";
    if (roll < 50)
        return "~G1";
    if (roll < 62)
        return "~#" + std::string(1, static_cast<char>('0' + below(random, 10)));
    // The remaining 38 of 100. With a quarter of a line's items being codes, Q comes to 0.25 x
    // 0.38 x 0.02, about 2 in 1000 items.
    return embeddedCommand(random);
}

std::string line(Random& random) {
    std::string text;
    // From 0 to 11 items, so a line can be empty. A space follows only 60 in 100 of them, which
    // lets codes and words touch.
    const int items = below(random, 12);
    for (int i = 0; i < items; ++i) {
        text += chance(random, 25) ? tildeCode(random) : word(random);
        if (chance(random, 60)) {
            text += ' ';
        }
    }
    if (chance(random, 5)) {
        // 70 to 129 more characters without a space, so that some lines run past the 80 columns of
        // the screen.
        text += std::string(static_cast<std::size_t>(70 + below(random, 60)), 'w');
    }
    if (chance(random, 3)) {
        text += "~";  // a tilde, or a code, just before the line end
    }
    return text;
}

platform::Key randomKey(Random& random) {
    // Built anew on each call because the function key, F1 to F10, is drawn here. The keys f, n
    // and t come from randomAction, which adds the input for their prompts.
    const std::vector<platform::Key> moves = {
        keys::up(),           keys::down(),
        keys::pageUp(),       keys::pageDown(),
        keys::home(),         keys::end(),
        keys::left(),         keys::right(),
        keys::insert(),       keys::del(),
        keys::character(' '), keys::ctrl('s'),
        keys::character('u'), keys::character('s'),
        keys::character('c'), keys::function(1 + below(random, 10)),
        keys::character('x')};
    return pick(random, moves);
}

bool typeable(char c) {
    return platform::keyForCharacter(static_cast<std::uint8_t>(c)).has_value();
}

// A few bytes of the document's text, so that a search often finds something.
std::string pieceOf(Random& random, const std::string& text) {
    // The test for an empty text must come first: below cannot draw from a range of 0.
    if (text.empty() || chance(random, 30)) {
        return word(random).substr(0, 3);
    }
    const auto from = static_cast<std::size_t>(below(random, static_cast<int>(text.size())));
    std::string piece;
    // Takes up to four characters and stops at the line end: in "ab\ncd", starting at 1 gives "b"
    // and starting at 2 gives nothing. Bytes without a key are skipped, so the piece may then not
    // occur in the text.
    for (std::size_t i = from; i < text.size() && piece.size() < 4; ++i) {
        if (text[i] == '\n') {
            break;
        }
        if (typeable(text[i])) {
            piece += text[i];
        }
    }
    return piece;
}

// What a reader types into a prompt: characters with the field's editing keys among them.
std::vector<platform::Key> fieldInput(Random& random, const std::string& typedText) {
    std::vector<platform::Key> keys;
    const std::vector<platform::Key> editing = {keys::left(),         keys::right(),  keys::home(),
                                                keys::end(),          keys::insert(), keys::del(),
                                                keys::character('\b')};
    std::string typeableText;
    std::copy_if(typedText.begin(), typedText.end(), std::back_inserter(typeableText), typeable);
    for (const platform::Key& key : typed(typeableText)) {
        keys.push_back(key);
        if (chance(random, 15)) {
            keys.push_back(pick(random, editing));
        }
    }
    // Whatever was typed, the input ends with a key that closes the prompt, even for an empty
    // text; otherwise the next action's keys would land in the field.
    keys.push_back(chance(random, 88) ? keys::enter() : keys::esc());
    return keys;
}

std::vector<platform::Key> prompted(char command, std::vector<platform::Key> input) {
    input.insert(input.begin(), keys::character(command));
    return input;
}

// A key, or a prompt with what the reader types into it.
std::vector<platform::Key> randomAction(Random& random, const std::string& text) {
    const int roll = below(random, 100);
    if (roll < 9) {
        return prompted('f', fieldInput(random, pieceOf(random, text)));
    }
    if (roll < 15) {
        // 0 to 119, while a document has at most 89 lines, so some numbers lie past its end.
        return prompted('n', fieldInput(random, std::to_string(below(random, 120))));
    }
    if (roll < 18) {
        const std::vector<std::string> names{"OUT.TXT", "OUT.TXT", "LOCKED", ""};
        return prompted('t', fieldInput(random, pick(random, names)));
    }
    if (roll < 18) {
        return {keys::esc()};
    }
    return {randomKey(random)};
}

}  // namespace

RandomCase randomCase(Random& random) {
    RandomCase c;
    // One case in four is a tiny document of 0 to 4 lines, which may be empty; the others have 0
    // to 89.
    const int lines = below(random, 4) == 0 ? below(random, 5) : below(random, 90);
    for (int i = 0; i < lines; ++i) {
        c.text += (chance(random, 70) ? line(random) : word(random)) + "\n";
    }
    c.videoMode = pick(random, std::vector<std::uint8_t>{3, 3, 3, 7, 7, 2, 1});
    c.commandsRefused = chance(random, 15);
    // Carried on across the chunks, so due times never go back. All keys of one action share a
    // tick, and 70 in 100 actions add nothing to it.
    std::uint32_t tick = 0;
    const int chunks = 1 + below(random, 6);
    for (int chunk = 0; chunk < chunks; ++chunk) {
        std::vector<platform::ScriptedKey> keys;
        const int actions = below(random, 5);
        for (int a = 0; a < actions; ++a) {
            tick += static_cast<std::uint32_t>(chance(random, 70) ? 0 : below(random, 60));
            for (const platform::Key& key : randomAction(random, c.text)) {
                keys.push_back({key, tick});
            }
        }
        // A chunk without actions is kept too, so the list can hold empty chunks.
        c.chunks.push_back(keys);
    }
    return c;
}

std::string describe(const RandomCase& c) {
    std::string out = "mode " + std::to_string(c.videoMode) +
                      (c.commandsRefused ? ", commands refused" : "") + ", document:\n";
    for (const char byte : c.text) {
        // Where char is signed, a byte such as 9Fh would be negative and print with leading F's;
        // the cast keeps it at two digits.
        const auto value = static_cast<unsigned char>(byte);
        if (byte == '\n') {
            out += "\\n\n";
        } else if (value < 0x20 || value >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
            out += escaped;
        } else {
            out += byte;
        }
    }
    out += "keys (character/scan@tick), by chunk:\n";
    for (const auto& chunk : c.chunks) {
        for (const platform::ScriptedKey& key : chunk) {
            // Room for the longest entry: 7 characters up to the @, 10 digits of a 32-bit tick and
            // the zero make 18.
            char text[24];
            std::snprintf(text, sizeof text, " %02X/%02X@%u", key.key.character, key.key.scanCode,
                          key.dueTick);
            out += text;
        }
        out += " |\n";
    }
    return out;
}

}  // namespace selfdoc::testing::dos
