// The recording's bytes gathered into writes of a useful size and handed to the file's
// replacement; the signals held while the temporary file exists.
#include "cli/recording_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/held_signals.h"
#include "platform/host/replace_file.h"

namespace selfdoc::cli {
namespace {

constexpr std::size_t gatheredBytes = std::size_t{64} * 1024;

// Takes no more once an ending signal waits, so that the show stops soon after it.
class ReplacementSink final : public exporting::ByteSink {
  public:
    ReplacementSink(platform::host::FileReplacement& file,
                    const platform::host::HeldSignals& signals)
        : file_(file), signals_(signals) {}

    bool write(std::span<const std::uint8_t> bytes) override {
        if (signals_.arrived()) {
            return false;
        }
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
    const platform::host::HeldSignals& signals_;
    std::vector<std::uint8_t> gathered_;
    std::string failure_;
};

// The replacement is finished, or dropped with its temporary file, before this returns.
Result<std::string> streamRecording(const image::DocumentImage& document,
                                    const exporting::ExportRequest& request,
                                    const std::string& inputName,
                                    const platform::host::HeldSignals& signals) {
    auto file = platform::host::FileReplacement::start(request.output, 0644);
    if (!file) {
        return fail(file.error());
    }
    ReplacementSink sink(*file, signals);
    auto note = exporting::exportRecording(document, request, sink);
    if (note) {
        sink.flush();
    }
    if (signals.arrived()) {
        return fail(request.output + ": not written: the export was interrupted");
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

}  // namespace

Result<std::string> writeRecordingFile(const image::DocumentImage& document,
                                       const exporting::ExportRequest& request,
                                       const std::string& inputName) {
    const platform::host::HeldSignals signals;
    return streamRecording(document, request, inputName, signals);
}

}  // namespace selfdoc::cli
