// Whether a layout fits the old folders it is to place: a folder's first
// cluster under it must open with that folder's own dot pair. This is how
// one surviving directory start is enough to work out the old layout, and
// how a file is kept from being called good under a layout nothing backs.
#include "fat/professional_fat_recovery.h"
#include "layout/fat_directory_entry.h"

namespace korvane::fat {
namespace {

constexpr std::uint32_t kLargestSectorsPerCluster = 128;
// The FAT12/16 root directory of a hard disk: 512 entries in 32 sectors.
constexpr std::uint32_t kRootDirectorySectors = 32;

// A live folder entry of the bytes names the cluster.
bool ListsFolder(std::span<const std::uint8_t> bytes, std::uint32_t cluster) {
    for (std::size_t offset = 0; offset + kDirectoryEntryBytes <= bytes.size();
         offset += kDirectoryEntryBytes) {
        const std::span<const std::uint8_t> entry = bytes.subspan(offset);
        if (entry[0] == kEndOfDirectoryMarker) return false;
        if ((EntryAttributes(entry) & kAttributeDirectory) != 0 && !IsLongNamePart(entry) &&
            !IsDeletedEntry(entry) && IsValidDirEntry(entry) &&
            EntryFirstCluster(entry) == cluster) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CProfessionalFatRecovery::OpensFolder(const GeometryCandidate& layout, std::uint32_t cluster,
                                           std::vector<std::uint8_t>& sector) {
    const std::uint64_t first = layout.ClusterFirstSector(cluster);
    return cluster >= 2 && first != kNoSector && ReadArea(first, 1, sector) && IsDotPair(sector) &&
           EntryFirstCluster(sector) == cluster;
}

bool CProfessionalFatRecovery::FitsAroundStart(const GeometryCandidate& layout,
                                               std::span<const std::uint8_t> start,
                                               std::uint32_t cluster) {
    std::vector<std::uint8_t> read;
    const std::uint32_t parent = DotDotCluster(start);
    if (parent != cluster && OpensFolder(layout, parent, read)) return true;
    if (parent == 0) {
        // A folder of the root: the root, in its cluster on FAT32 or before
        // cluster 2 on FAT12/16, lists it.
        const std::uint32_t rootClusters[] = {rootCluster_ >= 2 ? rootCluster_ : 2, 0};
        for (const std::uint32_t root : rootClusters) {
            const std::uint64_t first = layout.ClusterFirstSector(root);
            const std::uint32_t count =
                root == 0 ? kRootDirectorySectors : layout.sectorsPerCluster;
            if (first != kNoSector && ReadArea(first, count, read) && !IsDotPair(read) &&
                ListsFolder(read, cluster)) {
                return true;
            }
        }
    }
    // A sub-folder it lists opens with a ".." naming it.
    for (std::size_t offset = 2 * kDirectoryEntryBytes;
         offset + kDirectoryEntryBytes <= start.size(); offset += kDirectoryEntryBytes) {
        const std::span<const std::uint8_t> entry = start.subspan(offset);
        if (entry[0] == kEndOfDirectoryMarker) break;
        if ((EntryAttributes(entry) & kAttributeDirectory) == 0 || IsLongNamePart(entry) ||
            IsDeletedEntry(entry) || !IsValidDirEntry(entry)) {
            continue;
        }
        const std::uint32_t child = EntryFirstCluster(entry);
        if (child != cluster && OpensFolder(layout, child, read) &&
            DotDotCluster(read) == cluster) {
            return true;
        }
    }
    return false;
}

std::optional<GeometryCandidate> CProfessionalFatRecovery::LayoutFromOneStart(
    std::span<const std::uint8_t> start, std::uint64_t sector, std::uint32_t cluster) {
    if (cluster < 2) return std::nullopt;
    std::optional<GeometryCandidate> found;
    for (std::uint32_t sectorsPerCluster = 1; sectorsPerCluster <= kLargestSectorsPerCluster;
         sectorsPerCluster *= 2) {
        const std::uint64_t offset = std::uint64_t{cluster - 2} * sectorsPerCluster;
        if (offset > sector) break;
        const GeometryCandidate layout =
            CandidateAt(sectorsPerCluster, sector - offset, areaFirstSector_);
        if (!FitsAroundStart(layout, start, cluster)) continue;
        // Two cluster sizes that both fit leave the layout unknown.
        if (found) return std::nullopt;
        found = layout;
    }
    if (found) candidates_.AddConfirmed(*found);
    return found;
}

}  // namespace korvane::fat
