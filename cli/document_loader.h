// Opening a file as a document: a self-displaying executable, a web page made by pack --html,
// a packed file of the legacy layout, or a text file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/document_image.h"
#include "image/text_import.h"
#include "platform/result.h"

namespace selfdoc::cli {

enum class DocumentForm { Text, LegacyPacked, SelfDisplaying, WebPage, WindowsProgram };

struct LoadedDocument {
    image::DocumentImage image;
    DocumentForm form = DocumentForm::Text;
};

// The whole file, or an error that names it; files larger than any document can come from
// are refused without being read further.
Result<std::vector<std::uint8_t>> readInputFile(const std::string& path);

// The file's name without its folder and its last extension, in code page 437 as the header
// shows it: characters that code page 437 lacks become "?".
std::vector<std::uint8_t> titleFromPath(const std::string& path);

// The document the file holds, or the error that names the file and the fault.
Result<LoadedDocument> loadDocument(const std::string& path, const image::ImportOptions& options);

// The document of a packed file (self-displaying or the legacy DOS layout), or the error
// when it is damaged; none for a file that is neither, which is then a text. bytes holds
// what reading the file whole gave, when it was read whole: the text, or why it could not be
// read (the file is then no known packed document either).
std::optional<Result<LoadedDocument>> loadPackedDocument(
    const std::string& path, std::optional<Result<std::vector<std::uint8_t>>>& bytes);

// The document at the end of a self-displaying executable, or the error when it is damaged;
// none when the file carries no trailer. Reads only the trailer and the payload it names.
// Errors name the file as shownName: the name it was started by, where path is the system's
// own name for it.
std::optional<Result<LoadedDocument>> loadSelfDisplaying(const std::string& path,
                                                         const std::string& shownName);

}  // namespace selfdoc::cli
