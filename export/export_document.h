// selfdoc export: a document's screens as pictures, text, a PDF or a recording, made on the
// emulated machine. This is the whole export but for the files themselves: it gives each
// file's name and bytes, and the caller writes them; a recording it writes into a sink as the
// show runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/byte_sink.h"
#include "export/formats.h"
#include "image/document_image.h"
#include "platform/emulated/emulated_machine.h"
#include "platform/result.h"

namespace selfdoc::exporting {

inline constexpr int largestScale = 8;
inline constexpr double defaultWaitKey = 2.0;
// A recording without --duration stops after ten minutes; --duration may give up to an hour.
inline constexpr double defaultLongestRecording = 600.0;
inline constexpr double longestRecording = 3600.0;

struct ExportRequest {
    std::string output;
    Format format = Format::Png;
    int scale = 1;
    std::vector<platform::ScriptedKey> keys;
    std::optional<std::uint32_t>
        keysEndAt;       // a still picture's tick, when the keys end with a wait
    bool every = false;  // every screen a reader reaches
    // The screens PgDn steps through (the caller has laid out the slides); a recording of
    // slides is one run like any other.
    bool pages = false;
    std::optional<double> duration;
    double waitKey = defaultWaitKey;
};

struct OutputFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

struct ExportResult {
    std::vector<OutputFile> files;
    std::string note;  // for the user, beside success
};

// What is wrong with the request, before anything is run.
std::optional<std::string> requestFault(const ExportRequest& request);

// The files of the request, made in memory (a recording too).
Result<ExportResult> exportDocument(const image::DocumentImage& document,
                                    const ExportRequest& request);

// A recording (cast, gif) written into the sink as the show runs, so that what is held does
// not grow with its length; the note for the user. A sink that refuses bytes stops it.
Result<std::string> exportRecording(const image::DocumentImage& document,
                                    const ExportRequest& request, ByteSink& out);

}  // namespace selfdoc::exporting
