// The painter's colour sequences: each PC attribute as the terminal's own bytes, made once,
// and the shortest change from the attribute in force.
#include <string>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/painter.h"

namespace selfdoc::platform::terminal {
namespace {

bool sgrParameters(std::string_view text) {
    return text.find_first_not_of("0123456789;") == std::string_view::npos;
}

// Appends an attribute sequence; two ECMA-48 colour sequences in a row become one, which
// carries both: "\E[38;5;231m" and "\E[48;5;19m" make "\E[38;5;231;48;5;19m".
void appendSgr(std::string& sequence, const std::string& next) {
    const bool nextIsSgr = next.size() > 3 && next.rfind("\x1B[", 0) == 0 && next.back() == 'm' &&
                           sgrParameters(std::string_view(next).substr(2, next.size() - 3));
    const auto start = sequence.rfind("\x1B[");
    const bool endsInSgr =
        start != std::string::npos && sequence.back() == 'm' &&
        sgrParameters(std::string_view(sequence).substr(start + 2, sequence.size() - start - 3));
    if (!nextIsSgr || !endsInSgr) {
        sequence += next;
        return;
    }
    sequence.pop_back();
    sequence += sequence.size() == start + 2 ? "0;" : ";";
    sequence.append(next, 2);
}

int colourIndex(ColourDepth depth, int pcColour) {
    switch (depth) {
        case ColourDepth::TwoHundredFiftySix:
            return nearest256(pcColour);
        case ColourDepth::Sixteen:
            return ansiOf(pcColour);
        case ColourDepth::Eight:
        case ColourDepth::None:
            break;
    }
    return ansiOf(pcColour & 7);
}

}  // namespace

Painter::Painter(const Capabilities& caps, int terminalRows)
    : caps_(caps), terminalRows_(terminalRows) {
    const bool coloured =
        caps_.colours != ColourDepth::None && caps_.foreground && caps_.background;
    for (int colour = 0; colour < 16 && coloured; ++colour) {
        foregrounds_[static_cast<std::size_t>(colour)] =
            caps_.foreground(colourIndex(caps_.colours, colour));
        if (colour < 8) {
            backgrounds_[static_cast<std::size_t>(colour)] =
                caps_.background(colourIndex(caps_.colours, colour));
        }
    }
}

const std::string& Painter::sequenceFor(std::uint8_t attribute) const {
    if (!sequenceMade_[attribute]) {
        attributeSequences_[attribute] = attributeSequence(attribute);
        sequenceMade_[attribute] = true;
    }
    return attributeSequences_[attribute];
}

// Eight colours, or none, show the bright half of the foreground as bold.
bool Painter::showsBold(std::uint8_t attribute) const {
    const bool fewColours = caps_.colours == ColourDepth::Eight ||
                            caps_.colours == ColourDepth::None || foregrounds_[0].empty();
    return fewColours && monochromeRendition(attribute).bold;
}

// Without colours, the rows drawn dark on light stand apart from the text in reverse video.
bool Painter::showsReverse(std::uint8_t attribute) const {
    return foregrounds_[0].empty() && !caps_.reverse.empty() &&
           monochromeRendition(attribute).reverse;
}

// Reset, then blink, bold and reverse where needed, then the two colours in the depth the
// terminal has.
std::string Painter::attributeSequence(std::uint8_t attribute) const {
    std::string sequence = caps_.resetAttributes;
    if ((attribute & 0x80) != 0) {
        appendSgr(sequence, caps_.blink);
    }
    if (showsBold(attribute)) {
        appendSgr(sequence, caps_.bold);
    }
    if (showsReverse(attribute)) {
        appendSgr(sequence, caps_.reverse);
    }
    appendSgr(sequence, foregrounds_[attribute & 0x0F]);
    appendSgr(sequence, backgrounds_[(attribute >> 4) & 0x07]);
    return sequence;
}

std::string Painter::attributeChange(std::uint8_t from, std::uint8_t to) const {
    const bool blinkOff = (from & 0x80) != 0 && (to & 0x80) == 0;
    const bool boldOff = showsBold(from) && !showsBold(to);
    const bool reverseOff = showsReverse(from) && !showsReverse(to);
    if (blinkOff || boldOff || reverseOff) {
        return sequenceFor(to);
    }
    std::string change;
    if ((from & 0x80) == 0 && (to & 0x80) != 0) {
        appendSgr(change, caps_.blink);
    }
    if (!showsBold(from) && showsBold(to)) {
        appendSgr(change, caps_.bold);
    }
    if (!showsReverse(from) && showsReverse(to)) {
        appendSgr(change, caps_.reverse);
    }
    if (foregrounds_[from & 0x0F] != foregrounds_[to & 0x0F]) {
        appendSgr(change, foregrounds_[to & 0x0F]);
    }
    if (backgrounds_[(from >> 4) & 0x07] != backgrounds_[(to >> 4) & 0x07]) {
        appendSgr(change, backgrounds_[(to >> 4) & 0x07]);
    }
    return change;
}

// An erase fills with the background and nothing else: not blinking, bold or reversed.
bool Painter::erasesIn(std::uint8_t attribute) const {
    return (attribute & 0x80) == 0 && !showsBold(attribute) && !showsReverse(attribute);
}

void Painter::setAttribute(std::uint8_t attribute, std::string& out) {
    if (attribute_ != attribute) {
        out += attribute_ ? attributeChange(*attribute_, attribute) : sequenceFor(attribute);
        attribute_ = attribute;
    }
}

void Painter::resetAttributes(std::string& out) {
    out += caps_.resetAttributes;
    attribute_.reset();
    attributesReset_ = true;
}

}  // namespace selfdoc::platform::terminal
