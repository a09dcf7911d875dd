/*
 * Reads a disk image's answer key as rows of seven fields, one row per file, and lets tests match
 * their results against each row. A row can say which source kind its engine should report. It can
 * also say whether a carved entry at a given sector with a given extension is this file, and
 * whether a listed path and size are this file.
 */
#include "support/deep_disk_key.h"

#include <algorithm>
#include <cctype>

#include "results/scan_item.h"
#include "support/fixtures.h"
#include "support/shown_names.h"

namespace korvane::test {
namespace {

// A dash means no sector; any other text goes to std::stoull, which throws if it is not a number.
std::optional<std::uint64_t> Sector(std::string_view field) {
    if (field == "-") return std::nullopt;
    return std::stoull(std::string(field));
}

}  // namespace

// Without a slash, rfind returns npos and npos + 1 wraps to 0, so the whole path becomes the name.
std::string DeepDiskFile::Name() const { return path.substr(path.rfind('/') + 1); }

std::string DeepDiskFile::Extension() const { return LowerExtension(Name()); }

std::uint32_t DeepDiskFile::SourceKind(bool wholeDisk) const {
    // With wholeDisk, quick-fat counts as formatted FAT, and every engine other than carving,
    // pro-fat and quick-fat counts as formatted NTFS.
    if (engine == "carving") return results::kSourceCarving;
    if (engine == "pro-fat" || (wholeDisk && engine == "quick-fat")) {
        return results::kSourceFormattedFat;
    }
    if (engine == "pro-ntfs" || wholeDisk) return results::kSourceFormattedNtfs;
    return engine == "quick-fat" ? results::kSourceQuickFat : results::kSourceQuickNtfs;
}

bool DeepDiskFile::CarvedAs(std::uint64_t entrySector, std::string_view extension) const {
    // A carved jpg also matches a key file whose extension is thm.
    return sector == entrySector &&
           (extension == Extension() || (extension == "jpg" && Extension() == "thm"));
}

bool DeepDiskFile::ListedAs(std::string_view shownPath, std::uint64_t fileSize) const {
    return fileSize == size && SameShownPath(shownPath, path);
}

std::vector<DeepDiskFile> ReadDeepDiskKey(const std::string& imageName) {
    std::vector<DeepDiskFile> files;
    for (const std::vector<std::string>& fields : ReadKeyRows(imageName, 7)) {
        files.push_back({fields[0], Sector(fields[1]), Sector(fields[2]), fields[3],
                         std::stoull(fields[4]), fields[5], fields[6]});
    }
    return files;
}

std::string LowerExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // Only the last dot counts, so Photo.TAR.GZ gives gz; a name with no dot gives an empty
    // string.
    std::string extension(dot == std::string_view::npos ? "" : name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace korvane::test
