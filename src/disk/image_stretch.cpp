/*
 * Names a byte stretch of an image file as path#first+count, parses such names back and opens a
 * block reader confined to that stretch. A path without a valid suffix, or one that exists as
 * written, is read whole.
 */
#include "disk/image_stretch.h"

#include <sys/stat.h>

#include <charconv>

namespace korvane::disk {
namespace {

bool ParseNumber(std::string_view text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string StretchPath(const std::string& filePath, std::uint64_t firstByte,
                        std::uint64_t byteCount) {
    return filePath + "#" + std::to_string(firstByte) + "+" + std::to_string(byteCount);
}

ImageStretch ParseStretchPath(const std::string& path) {
    ImageStretch stretch{.filePath = path};
    const std::size_t hash = path.rfind('#');
    const std::size_t plus = path.rfind('+');
    // Only the last '#' and the last '+' count. For example, "disk.img#512+1024" gives file
    // "disk.img", first byte 512 and count 1024, while a '+' before the '#' leaves the path whole.
    if (hash == std::string::npos || plus == std::string::npos || plus < hash) return stretch;
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    if (!ParseNumber(std::string_view(path).substr(hash + 1, plus - hash - 1), first) ||
        !ParseNumber(std::string_view(path).substr(plus + 1), count)) {
        return stretch;
    }
    struct stat status {};
    // A file that really exists under the full name wins over the stretch reading.
    if (::stat(path.c_str(), &status) == 0) return stretch;
    return {
        .filePath = path.substr(0, hash), .firstByte = first, .byteCount = count, .whole = false};
}

platform::Status OpenImageReader(const std::string& path,
                                 std::unique_ptr<platform::BlockReader>& reader) {
    const ImageStretch stretch = ParseStretchPath(path);
    platform::File file;
    if (const platform::Status status = platform::File::OpenForReading(stretch.filePath, file);
        status != platform::kSuccess) {
        return status;
    }
    reader = std::make_unique<platform::FileBlockReader>(std::move(file));
    if (stretch.whole) return platform::kSuccess;
    std::uint64_t fileBytes = 0;
    if (const platform::Status status = reader->Size(fileBytes); status != platform::kSuccess) {
        return status;
    }
    // Clamping keeps the stretch inside the file. For a 1000-byte file, 512+1024 reads bytes 512
    // to 999, and a first byte past the end gives an empty stretch.
    const std::uint64_t first = std::min(stretch.firstByte, fileBytes);
    reader = std::make_unique<platform::StretchBlockReader>(
        std::move(reader), first, std::min(stretch.byteCount, fileBytes - first));
    return platform::kSuccess;
}

}  // namespace korvane::disk
