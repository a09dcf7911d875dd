#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

// One line of the answer key of a deep-scan disk (deep-disk.key.tsv): a file
// the deep scan is to list, with the engine that lists it when its
// partition is scanned as an area.
struct DeepDiskFile {
    std::string engine;                      // quick-ntfs, quick-fat, pro-ntfs, pro-fat, carving
    std::optional<std::uint64_t> partition;  // first sector; none for raw files
    std::optional<std::uint64_t> sector;     // first data sector; none when resident
    std::string path;                        // "/"-separated inside the volume
    std::uint64_t size = 0;
    std::string md5;
    std::string content;  // intact, overwritten or gone

    std::string Name() const;
    // In lower case, without the dot.
    std::string Extension() const;
    bool Intact() const { return content == "intact"; }

    // The sourceKind of the engine that lists it: the key's engine when its
    // partition is scanned as an area; on a whole disk, without a file
    // system at its start, the sweep's engines list what the quick engines
    // would have.
    std::uint32_t SourceKind(bool wholeDisk) const;
    // Whether a carved file starting there is this file: the same
    // extension, or a JPEG where a camera's THM preview starts.
    bool CarvedAs(std::uint64_t entrySector, std::string_view extension) const;
    // Whether a file system's item at that "/"-separated path, as the FAT
    // engines show names, is this file.
    bool ListedAs(std::string_view shownPath, std::uint64_t fileSize) const;
};

std::vector<DeepDiskFile> ReadDeepDiskKey(const std::string& imageName);

// The text after a name's last dot, in lower case; empty without one.
std::string LowerExtension(std::string_view name);

}  // namespace korvane::test
