/*
 * Picks where a found file's preview goes from its lower-cased extension. Media and pictures share
 * fixed temporary names, and documents get a copy under their safe name when the path is short
 * enough. Anything else gets an empty path.
 */
#include "results/preview_target.h"

#include "platform/text_encoding.h"
#include "results/categories.h"
#include "results/output_path.h"

namespace korvane::results {

std::string PreviewTargetPath(std::string_view itemName, std::string_view folder) {
    const std::size_t dot = itemName.rfind('.');
    if (dot == std::string_view::npos) return {};
    // The extension keeps its dot: ".JPG" becomes ".jpg".
    const std::string extension = platform::AsciiLower(itemName.substr(dot));
    std::string base(folder);
    if (base.empty() || base.back() != '/') base += '/';
    if (InList(extension, kAudioExtensions) || InList(extension, kVideoExtensions)) {
        return base + std::string(kPreviewMediaName);
    }
    if (InList(extension, kPhotoExtensions)) return base + std::string(kPreviewPictureName);
    if (InList(extension, kPreviewDocumentExtensions)) {
        std::string path = base + SafeOutputName(itemName);
        if (platform::Utf16Length(path) < kPreviewPathLimit) return path;
    }
    return {};
}

}  // namespace korvane::results
