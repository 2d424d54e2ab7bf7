// What the web page gives the browser machine: a place to show the 80x25 cells, the keys the
// reader presses (already as PC keys), the page's clock, and the things only a page can do
// instead of a file or a printer. The WebAssembly build implements it in the page's script;
// tests implement it in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace selfdoc::platform::browser {

class Page {
  public:
    virtual ~Page() = default;

    // Shows the screen: 2000 cell words (character low, attribute high), row after row, and
    // the cursor. rowOrigins gives, for each of the 25 rows, the row of the screen shown last
    // whose cells a scroll has moved there, or -1: the page may move its rows rather than draw
    // them again. It is a hint only; the cells decide what is shown.
    virtual void show(std::span<const std::uint16_t> cells, CursorPosition cursor,
                      std::span<const std::int8_t> rowOrigins) = 0;
    // Blocks the viewer (the browser goes on) until the reader presses a key, and removes it.
    virtual Key waitKey() = 0;
    // The key waiting first, left in place.
    virtual std::optional<Key> peekKey() = 0;
    // Milliseconds on the page's clock.
    virtual double now() = 0;
    // Blocks the viewer until the page's clock reaches the time, when one is given, or a key
    // arrives (a key already waiting does not end the sleep).
    virtual void sleepUntil(std::optional<double> time) = 0;
    // Offers the bytes as a download of that name, and says in the page what they are.
    virtual void offerDownload(std::string_view name, std::span<const std::uint8_t> bytes,
                               std::string_view description) = 0;
    // Opens the browser's print dialog with the text (UTF-8).
    virtual void print(std::string_view text) = 0;
    // The viewer has ended: the page says so and how to start it again.
    virtual void showEnded() = 0;
};

}  // namespace selfdoc::platform::browser
