#include "cli/document_loader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "image/legacy_layout.h"

namespace selfdoc::cli {
namespace {

// Far above what fits a document, so a text that is too large is still read and refused
// with its size, but a stray disk image is not read whole.
constexpr std::uintmax_t largestFile = 64ull * 1024 * 1024;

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

LoadedDocument loadDocument(const std::string& path, const image::ImportOptions& options) {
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
