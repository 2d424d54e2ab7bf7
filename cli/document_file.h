// What a file is, told from its bytes alone: read once, within bounds, and judged as a whole.
// A file is a packed document only when it is one throughout: a program (ELF, or a Windows
// PE32+ one) with its trailer, a DOS file of the layout, a page with its document where the
// page puts it. A damaged file
// of one of those forms, and a program that carries no document, are named as such;
// anything else is a text. Every command that opens a document asks this one question.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "image/document_image.h"
#include "platform/file_identity.h"
#include "platform/host/file_sample.h"
#include "platform/result.h"

namespace selfdoc::cli {

enum class DocumentForm { Text, LegacyPacked, SelfDisplaying, WebPage, Markdown, WindowsProgram };

struct LoadedDocument {
    image::DocumentImage image;
    DocumentForm form = DocumentForm::Text;
    // A DOS file's banner line that names the packer, and whether its code holds a viewer.
    std::string dosBannerLine;
    bool dosViewer = false;
    // The file it was read from, as it was when read: the viewer's T never replaces it.
    std::optional<platform::FileIdentity> source;
};

// The whole file, which is then read as a text.
struct TextFile {
    std::vector<std::uint8_t> bytes;
    std::optional<platform::FileIdentity> source;
};

// A file that cannot give a document, and why, as "FILE: " + why tells it.
struct NotADocument {
    std::string why;
    bool program = false;  // a program that carries no document, rather than a damaged one
};

using DocumentFile = std::variant<LoadedDocument, TextFile, NotADocument>;

// The largest text a document can come from: a full segment with every character in four
// UTF-8 bytes.
inline constexpr std::uint64_t largestTextFile = 4ull * image::textAndTableLimit;

// What the file holds; an error that names the file when it cannot be read, is a folder, is
// too large for a text, or is of a kind not taken.
Result<DocumentFile> readDocumentFile(
    const std::string& path, platform::host::FileKinds kinds = platform::host::FileKinds::Any);

// Whether the file is a text as readDocumentFile tells one, told from its first bytes
// whatever its size: neither a program (one that carries a document or not), a DOS file nor
// a page; an error that names the file when it cannot be read.
Result<bool> isTextFile(const std::string& path);

// The document at the end of a self-displaying executable, or the error when it is damaged;
// none when the program carries no document. Reads only its header and its last bytes.
// Errors name the file as shownName: the name it was started by, where path is the system's
// own name for it.
std::optional<Result<LoadedDocument>> loadSelfDisplaying(const std::string& path,
                                                         const std::string& shownName);

}  // namespace selfdoc::cli
