/*
 * Builds output paths for recovered files that never overwrite an existing one. RecoveryOutputPath
 * and KeptFoldersOutputPath join the destination, sub-folders and sanitized names. FreeOutputPath
 * then numbers the name until nothing exists at the path, cutting it at UTF-8 boundaries to fit
 * kLongestOutputName bytes.
 */
#include "results/output_path.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "platform/windows_names.h"
#include "results/categories.h"

namespace korvane::results {
namespace {

bool Exists(const std::string& path) {
    struct stat status;
    // lstat does not follow links, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &status) == 0;
}

// Cuts base + suffix to the longest name allowed, shortening the base.
std::string FitName(std::string_view base, std::string_view suffix) {
    // No base length can make room for so long a suffix, so the joined name is cut from its end
    // instead.
    if (suffix.size() >= kLongestOutputName) {
        return std::string(
            platform::TruncateUtf8(std::string(base) + std::string(suffix), kLongestOutputName));
    }
    // Example: a 250-byte base with "(1).txt" keeps at most 248 base bytes, for a 255-byte name.
    return std::string(platform::TruncateUtf8(base, kLongestOutputName - suffix.size())) +
           std::string(suffix);
}

// The name split before its last "." (the extension keeps the dot).
std::size_t ExtensionStart(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A leading dot does not start an extension: ".bashrc" gets the number at its end, as
    // ".bashrc(1)".
    return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

}  // namespace

std::string FreeOutputPath(const std::string& path) {
    if (!Exists(path)) return path;
    const std::size_t slash = path.rfind('/');
    // The folder keeps its trailing slash; a path without a slash has an empty folder.
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    const std::size_t extension = ExtensionStart(name);
    const std::string_view base = std::string_view(name).substr(0, extension);
    const std::string_view suffix = std::string_view(name).substr(extension);
    // The loop ends at the first free candidate: "photo.jpg" tries "photo(1).jpg", then
    // "photo(2).jpg".
    for (unsigned number = 1;; ++number) {
        const std::string candidate =
            folder + FitName(base, "(" + std::to_string(number) + ")" + std::string(suffix));
        if (!Exists(candidate)) return candidate;
    }
}

namespace {

std::string SafeName(std::string_view name, bool windowsNames) {
    std::string safe = platform::SafeFileName(name);
    // Windows rules are applied on top of the general safe name.
    return windowsNames ? platform::WindowsSafeFileName(safe) : safe;
}

std::string FolderOf(std::string_view destination) {
    std::string folder(destination);
    // A slash is added so names can be joined; an empty destination becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string RecoveryOutputPath(std::string_view destination, std::string_view itemName,
                               bool windowsNames) {
    return FreeOutputPath(FolderOf(destination) + std::string(CategoryOf(itemName)) + "/" +
                          SafeName(itemName, windowsNames));
}

std::string KeptFoldersOutputPath(std::string_view destination, std::string_view folderPath,
                                  std::string_view itemName, bool windowsNames) {
    std::string path = FolderOf(destination);
    // Each part between backslashes becomes one folder: "Documents\Reports\" gives
    // "Documents/Reports/".
    while (!folderPath.empty()) {
        // find gives npos for the last part, which min turns into the remaining length.
        const std::size_t end = std::min(folderPath.find('\\'), folderPath.size());
        // Empty parts from leading, doubled or trailing backslashes add no folder.
        if (end != 0) path += SafeName(folderPath.substr(0, end), windowsNames) + "/";
        // The min keeps the cut within the text when the last part has no backslash after it.
        folderPath.remove_prefix(std::min(end + 1, folderPath.size()));
    }
    return FreeOutputPath(path + SafeName(itemName, windowsNames));
}

}  // namespace korvane::results
