#include "support/deep_disk_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/split_text.h"
#include "results/scan_item.h"
#include "support/shown_names.h"

namespace korvane::test {
namespace {

std::optional<std::uint64_t> Sector(std::string_view field) {
    if (field == "-") return std::nullopt;
    return std::stoull(std::string(field));
}

}  // namespace

std::string DeepDiskFile::Name() const { return path.substr(path.rfind('/') + 1); }

std::string DeepDiskFile::Extension() const { return LowerExtension(Name()); }

std::uint32_t DeepDiskFile::SourceKind(bool wholeDisk) const {
    if (engine == "carving") return results::kSourceCarving;
    if (engine == "pro-fat" || (wholeDisk && engine == "quick-fat")) {
        return results::kSourceFormattedFat;
    }
    if (engine == "pro-ntfs" || wholeDisk) return results::kSourceFormattedNtfs;
    return engine == "quick-fat" ? results::kSourceQuickFat : results::kSourceQuickNtfs;
}

bool DeepDiskFile::CarvedAs(std::uint64_t entrySector, std::string_view extension) const {
    return sector == entrySector &&
           (extension == Extension() || (extension == "jpg" && Extension() == "thm"));
}

bool DeepDiskFile::ListedAs(std::string_view shownPath, std::uint64_t fileSize) const {
    return fileSize == size && SameShownPath(shownPath, path);
}

std::vector<DeepDiskFile> ReadDeepDiskKey(const std::string& imageName) {
    std::ifstream stream(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/images/" + imageName +
                         ".key.tsv");
    std::vector<DeepDiskFile> files;
    std::string line;
    std::getline(stream, line);  // header
    while (std::getline(stream, line)) {
        const std::vector<std::string_view> fields = platform::SplitText(line, '\t');
        if (fields.size() != 7) continue;
        files.push_back({std::string(fields[0]), Sector(fields[1]), Sector(fields[2]),
                         std::string(fields[3]), std::stoull(std::string(fields[4])),
                         std::string(fields[5]), std::string(fields[6])});
    }
    EXPECT_FALSE(files.empty()) << imageName;
    return files;
}

std::string LowerExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    std::string extension(dot == std::string_view::npos ? "" : name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace korvane::test
