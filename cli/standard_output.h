// Standard output for a whole run of the selfdoc command. Every command writes its output to
// std::cout, which writes through this buffer while it lives; the first write that fails (a
// full disk, a closed descriptor) is kept with its reason, all output after it is dropped,
// and the command line tells it once, when the command has ended.
#pragma once

#include <array>
#include <optional>
#include <streambuf>
#include <string>

namespace selfdoc::cli {

class StandardOutput final : public std::streambuf {
  public:
    StandardOutput();            // std::cout writes here from now on
    ~StandardOutput() override;  // and to its own buffer again
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Writes out what is still held; the message for the user when anything could not be.
    std::optional<std::string> finish();

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    bool writeOut(const char* bytes, std::size_t count);
    bool drain();

    std::array<char, 8192> held_{};
    std::streambuf* previous_;
    int error_ = 0;  // the errno of the first write that failed
};

}  // namespace selfdoc::cli
