#include "cli/document_loader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "image/legacy_layout.h"
#include "image/packed_executable.h"

namespace selfdoc::cli {
namespace {

// Far above what fits a document, so a text that is too large is still read and refused
// with its size, but a stray disk image is not read whole.
constexpr std::uintmax_t largestFile = 64ull * 1024 * 1024;

std::uint64_t little(const std::uint8_t* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Where a 64-bit ELF file's own contents end: its section header table, which the linker
// puts last, or its program header table. Bytes beyond are a payload appended to it.
std::optional<std::uint64_t> elfExtent(std::ifstream& in) {
    std::uint8_t header[64] = {};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' ||
        header[4] != 2 || header[5] != 1) {
        return std::nullopt;
    }
    const std::uint64_t sections =
        little(header + 0x28, 8) + little(header + 0x3A, 2) * little(header + 0x3C, 2);
    const std::uint64_t programs =
        little(header + 0x20, 8) + little(header + 0x36, 2) * little(header + 0x38, 2);
    return std::max(sections, programs);
}

bool looksPacked(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path,
                                                       std::string& error) {
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        error = path + ": is a folder, not a file";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, code);
    if (!code && size > largestFile) {
        error = path + ": the file is too large (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    return bytes;
}

std::string titleFromPath(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

std::optional<LoadedDocument> loadSelfDisplaying(const std::string& path) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(in.tellg());
    if (size < image::trailerSize) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> last(image::trailerSize);
    in.seekg(static_cast<std::streamoff>(size - image::trailerSize));
    in.read(reinterpret_cast<char*>(last.data()), static_cast<std::streamsize>(last.size()));
    const auto trailer = image::readTrailer(last);
    LoadedDocument loaded;
    loaded.form = DocumentForm::SelfDisplaying;
    if (!in || !trailer) {
        in.clear();
        const auto extent = elfExtent(in);
        if (!extent || *extent >= size) {
            return std::nullopt;
        }
        // A program with bytes behind it whose trailer is gone: a document cut short.
        loaded.error = path + ": not a usable packed document: its document is cut short";
        return loaded;
    }
    std::vector<std::uint8_t> payload;
    if (trailer->payloadLength <= largestFile && trailer->payloadOffset < size) {
        payload.resize(static_cast<std::size_t>(
            std::min(trailer->payloadLength, size - trailer->payloadOffset)));
        in.seekg(static_cast<std::streamoff>(trailer->payloadOffset));
        in.read(reinterpret_cast<char*>(payload.data()),
                static_cast<std::streamsize>(payload.size()));
    }
    image::ImageResult read = image::readPayload(*trailer, size, payload);
    if (!read.image) {
        loaded.error = path + ": not a usable packed document: " + read.refusal;
    }
    loaded.image = std::move(read.image);
    return loaded;
}

LoadedDocument loadDocument(const std::string& path, const image::ImportOptions& options) {
    if (auto packed = loadSelfDisplaying(path)) {
        return std::move(*packed);
    }
    LoadedDocument loaded;
    const auto bytes = readWholeFile(path, loaded.error);
    if (!bytes) {
        return loaded;
    }
    if (looksPacked(*bytes)) {
        loaded.form = DocumentForm::LegacyPacked;
        image::ImageResult read = image::readLegacyImage(*bytes);
        if (!read.image) {
            loaded.error = path + ": not a usable packed document: " + read.refusal;
        }
        loaded.image = std::move(read.image);
        return loaded;
    }
    const image::ImportResult text = image::importText(*bytes, options);
    if (!text.refusal.empty()) {
        loaded.error = path + ": " + text.refusal;
        return loaded;
    }
    const std::string title = titleFromPath(path);
    image::ImageResult built =
        image::buildImage(text.text, {reinterpret_cast<const std::uint8_t*>(title.data()),
                                      std::min<std::size_t>(title.size(), 80)});
    if (!built.image) {
        loaded.error = path + ": " + built.refusal;
    }
    loaded.image = std::move(built.image);
    return loaded;
}

}  // namespace selfdoc::cli
