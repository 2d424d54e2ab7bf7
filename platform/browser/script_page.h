// The page as its script gives it to the WebAssembly viewer (selfdocPage in the page shell).
// The waits unwind the viewer through Asyncify and resume it from the page's events.
#pragma once

#include <cstdint>
#include <string>

#include "platform/browser/page.h"

namespace selfdoc::platform::browser {

class ScriptPage final : public Page {
  public:
    // The text of the page's document element, as UTF-8: the packed document's payload and
    // trailer in base64.
    std::string documentText();
    // Shows a document that cannot be read in place of the screen.
    void showFailure(std::string_view message);

    void show(std::span<const std::uint16_t> cells, CursorPosition cursor,
              std::span<const std::int8_t> rowOrigins) override;
    Key waitKey() override;
    std::optional<Key> peekKey() override;
    double now() override;
    void sleepUntil(std::optional<double> time) override;
    void offerDownload(std::string_view name, std::span<const std::uint8_t> bytes,
                       std::string_view description) override;
    void print(std::string_view text) override;
    void showEnded() override;
};

}  // namespace selfdoc::platform::browser
