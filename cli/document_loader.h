// Opening a file as a document: a self-displaying executable, a web page made by pack --html,
// a packed file of the legacy layout, a Markdown text, or a text file.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cli/document_file.h"
#include "image/text_import.h"
#include "platform/result.h"

namespace selfdoc::cli {

// The whole file, or an error that names it; files larger than any text a document can come
// from are refused without being read further.
Result<std::vector<std::uint8_t>> readInputFile(const std::string& path);

// The file's name without its folder and its last extension, in code page 437 as the header
// shows it: characters that code page 437 lacks become "?".
std::vector<std::uint8_t> titleFromPath(const std::string& path);

// A packed document as it is stored, or a text's bytes still to be read; an error that names
// the file and the fault for a file that gives no document (a damaged one, a program without
// one), cannot be read, or is of a kind not taken. loadDocument and pack both open their
// input through this.
using OpenedFile = std::variant<LoadedDocument, TextFile>;
Result<OpenedFile> openDocumentFile(
    const std::string& path, platform::host::FileKinds kinds = platform::host::FileKinds::Any);

// The document the file holds, or the error that names the file and the fault. A text is
// Markdown by its name, or always (cli/markdown_input.h).
enum class MarkdownChoice;
Result<LoadedDocument> loadDocument(
    const std::string& path, const image::ImportOptions& options, MarkdownChoice markdown,
    platform::host::FileKinds kinds = platform::host::FileKinds::Any);
Result<LoadedDocument> loadDocument(const std::string& path, const image::ImportOptions& options);

}  // namespace selfdoc::cli
