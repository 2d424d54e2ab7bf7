// The legacy packed file: a DOS MZ executable whose one 64 KB segment holds the viewer's code
// and data at fixed places, the document text at file offset 16A8h and the line-start table
// as the last bytes of the file. Segment offset = file offset + C0h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/build_image.h"
#include "image/document_image.h"

namespace selfdoc::image {

// Reads a packed file; refuses, naming the fault, a file that is not one or whose document
// breaks an invariant. Never reads outside the bytes given.
Result<DocumentImage> readLegacyImage(std::span<const std::uint8_t> file);

// The document's rights notice: five lines of the banner that DOS's TYPE shows, in code
// page 437; blank when the packer is given none.
using RightsNotice = std::array<std::string, 5>;

// The bytes the five notice lines can take together in the banner, line ends not counted.
std::size_t rightsNoticeRoom();

// The widest line of the banner: a DOS screen of 80 columns moves the cursor to the next row
// after a full one, so a line of 80 and its CR LF list as a line and an empty one.
inline constexpr std::size_t bannerLineWidth = 79;

// Writes an image that keeps its invariants in the legacy layout, the 8086 viewer in its code
// regions: the DOS program that shows the document. A notice longer than its room, or a
// notice line wider than a banner line, is cut.
// The same image and notice give the same bytes.
std::vector<std::uint8_t> writeLegacyImage(const DocumentImage& image,
                                           const RightsNotice& notice = {});

// The banner's first line, which names the packer and its version; empty when the file is too
// short to hold one. For a file readLegacyImage accepts.
std::string legacyBannerFirstLine(std::span<const std::uint8_t> file);

// Whether the bytes begin with the header of a DOS program (an MZ executable of any kind):
// one that DOS could load, which a text never is.
bool hasDosProgramHeader(std::span<const std::uint8_t> file);

// Whether they begin with the header every file of the layout has: a DOS program that is a
// packed document, whole or damaged, rather than some other program.
bool hasLegacyLayoutHeader(std::span<const std::uint8_t> file);

// Whether the file's code regions hold a viewer; files of earlier packers end at once.
bool legacyFileHasViewer(std::span<const std::uint8_t> file);

}  // namespace selfdoc::image
