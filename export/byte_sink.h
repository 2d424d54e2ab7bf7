// Where a recording's file goes as it is made: into the file being written beside its place,
// or into memory. The encoders write through it frame by frame, so that no more than a frame
// is held on the way.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace selfdoc::exporting {

class ByteSink {
  public:
    // False when the bytes cannot be taken: the recording stops, and its file is not made.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;

  protected:
    ByteSink() = default;
    ByteSink(const ByteSink&) = default;
    ByteSink& operator=(const ByteSink&) = default;
    ~ByteSink() = default;
};

class MemorySink final : public ByteSink {
  public:
    bool write(std::span<const std::uint8_t> bytes) override {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return true;
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace selfdoc::exporting
