// What the terminal can do, in the strings its terminfo description gives.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/result.h"
#include "platform/terminal/key_decoder.h"

namespace selfdoc::platform::terminal {

enum class ColourDepth { None, Eight, Sixteen, TwoHundredFiftySix };

struct Capabilities {
    ColourDepth colours = ColourDepth::None;
    bool backColourErase = false;  // erasing fills with the current background
    bool newlineGlitch = false;    // after the last column the cursor waits there to wrap
    std::string clearScreen;
    std::string resetAttributes;
    std::string bold;
    std::string blink;
    std::string reverse;  // reverse video, or standout where the terminal names only that
    std::string clearToEndOfLine;
    std::string keypadOn;
    std::string keypadOff;
    std::string cursorVisible;
    std::string scrollForward;  // at the bottom of the scrolling region
    std::string scrollReverse;  // at its top
    std::string deleteLine;     // the rows below move up
    std::string insertLine;     // the rows from the cursor move down
    std::string cursorUp;       // one row up, not past the scrolling region's top
    std::string cursorLeft;     // one column left: a backspace on most terminals
    std::function<std::string(int row, int column)> moveTo;
    std::function<std::string(int columns)> moveRight;        // empty when there is none
    std::function<std::string(int columns)> moveLeft;         // empty when there is none
    std::function<std::string(int columns)> eraseCharacters;  // from the cursor, which stays
    std::function<std::string(int colour)> foreground;
    std::function<std::string(int colour)> background;
    std::function<std::string(int top, int bottom)> scrollRegion;  // empty when there is none
    KeySequences keys;                                             // the terminal's own key strings

    bool canMoveLines() const { return !deleteLine.empty() && !insertLine.empty(); }
    bool canScrollRegions() const {
        return static_cast<bool>(scrollRegion) && !scrollForward.empty() && !scrollReverse.empty();
    }
};

struct Description {
    Capabilities caps;
    std::string note;  // which description stood in for an unknown terminal type, if one did
};

// The description of the terminal type (TERM), or of xterm-256color where the database does
// not know it, or else a built-in ANSI one. The reason instead for "dumb" and for a
// description that cannot place the cursor: such a terminal cannot show the screen.
Result<Description> loadDescription(const char* terminalType);

// The ANSI description that stands in where the database has no description at all.
Capabilities builtInCapabilities();

}  // namespace selfdoc::platform::terminal
