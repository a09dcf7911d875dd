/*
 * Scans a folder unit's 32-byte entries from the last back to the first. For each counted file (a
 * short entry that is neither folder nor label, with a first cluster of at least 2 and a nonzero
 * size) it records the cluster just past its data, taking that data as contiguous. It stops once
 * fileCount files are counted.
 */
#include "fat/folder_continuation.h"

#include <algorithm>

#include "layout/fat_directory_entry.h"

namespace korvane::fat {

std::vector<std::uint32_t> FolderContinuationCandidates(std::span<const std::uint8_t> unit,
                                                        std::uint64_t clusterBytes,
                                                        std::size_t fileCount) {
    std::vector<std::uint32_t> candidates;
    if (clusterBytes == 0) return candidates;
    std::size_t files = 0;
    // The slot-- > 0 form walks backwards down to slot 0; a partial entry at the unit's tail is
    // never looked at.
    for (std::size_t slot = unit.size() / kDirectoryEntryBytes; slot-- > 0 && files < fileCount;) {
        const std::span<const std::uint8_t> entry =
            unit.subspan(slot * kDirectoryEntryBytes, kDirectoryEntryBytes);
        if (!IsValidDirEntry(entry) || IsLongNamePart(entry) ||
            (EntryAttributes(entry) & (kAttributeDirectory | kAttributeVolumeLabel)) != 0) {
            continue;
        }
        const std::uint32_t first = EntryFirstCluster(entry);
        const std::uint64_t size = EntryFileSize(entry);
        // Entries skipped here do not count toward fileCount.
        if (first < 2 || size == 0) continue;
        ++files;
        // Example: first cluster 100, size 5000, 4096-byte clusters: 2 clusters of data, so the
        // candidate is 102.
        const std::uint64_t next = first + (size + clusterBytes - 1) / clusterBytes;
        if (next > UINT32_MAX) continue;
        const auto cluster = static_cast<std::uint32_t>(next);
        if (std::find(candidates.begin(), candidates.end(), cluster) == candidates.end()) {
            candidates.push_back(cluster);
        }
    }
    return candidates;
}

}  // namespace korvane::fat
