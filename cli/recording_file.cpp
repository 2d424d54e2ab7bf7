// The recording's bytes gathered into writes of a useful size and handed to the file's
// replacement, whose temporary file a signal that ends the program removes first
// (platform/host/temporary_cleanup.h).
#include "cli/recording_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/replace_file.h"

namespace selfdoc::cli {
namespace {

constexpr std::size_t gatheredBytes = std::size_t{64} * 1024;

class ReplacementSink final : public exporting::ByteSink {
  public:
    explicit ReplacementSink(platform::host::FileReplacement& file) : file_(file) {}

    bool write(std::span<const std::uint8_t> bytes) override {
        gathered_.insert(gathered_.end(), bytes.begin(), bytes.end());
        return gathered_.size() < gatheredBytes || flush();
    }

    // What is gathered, to the file; false once a write has failed.
    bool flush() {
        if (failure_.empty() && file_.write(gathered_) < gathered_.size()) {
            failure_ = std::strerror(errno);
        }
        gathered_.clear();
        return failure_.empty();
    }
    // Why the file could not be written; empty while it can.
    const std::string& failure() const { return failure_; }

  private:
    platform::host::FileReplacement& file_;
    std::vector<std::uint8_t> gathered_;
    std::string failure_;
};

}  // namespace

// The replacement is finished, or dropped with its temporary file, before this returns.
Result<std::string> writeRecordingFile(const image::DocumentImage& document,
                                       const exporting::ExportRequest& request,
                                       const std::string& inputName) {
    auto file = platform::host::FileReplacement::start(request.output,
                                                       platform::host::NewFileMode::Ordinary);
    if (!file) {
        return fail(file.error());
    }
    ReplacementSink sink(*file);
    auto note = exporting::exportRecording(document, request, sink);
    if (note) {
        sink.flush();
    }
    if (!sink.failure().empty()) {
        return fail(request.output + ": cannot be written: " + sink.failure());
    }
    if (!note) {
        return fail(inputName + ": " + note.error().message);
    }
    if (auto done = file->finish(); !done) {
        return fail(done.error());
    }
    return note;
}

}  // namespace selfdoc::cli
