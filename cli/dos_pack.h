// selfdoc pack --dos: writing a document as a DOS executable with the 8086 viewer.
#pragma once

#include <optional>
#include <string>

#include "cli/document_file.h"
#include "image/document_image.h"

namespace selfdoc::cli {

// The input's name with .EXE; empty for a name that has none to replace.
std::string defaultDosOutput(const std::string& input);

// Writes the MZ file, its banner carrying the notice file's lines (blank without one); notes
// on stderr a name that DOS cannot hold. Gives the exit code, with any message on stderr.
int packForDos(const image::DocumentImage& document, const std::optional<std::string>& noticePath,
               const std::string& output);

// Which viewer a DOS executable carries, from its banner's first line.
std::string dosViewerName(const LoadedDocument& document);

}  // namespace selfdoc::cli
