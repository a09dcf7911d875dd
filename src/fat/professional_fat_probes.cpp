// What the formatted-volume engine reads of the old data under a layout:
// the lost high words of deleted FAT32 entries and whether a found file's
// first sector still fits its name.
#include "fat/professional_fat_recovery.h"
#include "layout/fat_directory_entry.h"
#include "results/categories.h"
#include "signatures/sector_examination.h"

namespace korvane::fat {
namespace {

// The probe loops try high words 0 through this value, 257 clusters at most, and stop early at the
// first cluster the layout cannot place or the area cannot read.
constexpr std::uint32_t kHighestProbedWord = 256;

}  // namespace

// Returns the first high word whose cluster opens with a dot pair. When none does, it returns 0,
// the same answer as a match at high word 0.
std::uint32_t CProfessionalFatRecovery::FindFolderHighWord(const GeometryCandidate& candidate,
                                                           std::uint16_t lowWord) {
    std::vector<std::uint8_t> sector;
    for (std::uint32_t high = 0; high <= kHighestProbedWord; ++high) {
        // Shifting binds tighter than the or: high 1 with low word 0x0005 names cluster 0x10005.
        const std::uint64_t first = candidate.ClusterFirstSector(high << 16 | lowWord);
        if (first == kNoSector || !ReadArea(first, 1, sector)) break;
        if (IsDotPair(sector)) return high;
    }
    return 0;
}

// Walks the same clusters, keeping the first whose first sector matches the signature for the
// name's extension; a name without an extension is not probed and gives 0.
std::uint32_t CProfessionalFatRecovery::FindFileHighWord(const GeometryCandidate& candidate,
                                                         const std::string& name,
                                                         std::uint16_t lowWord) {
    const std::string extension = results::ExtensionOf(name);
    if (extension.empty()) return 0;
    std::vector<std::uint8_t> sector;
    for (std::uint32_t high = 0; high <= kHighestProbedWord; ++high) {
        const std::uint64_t first = candidate.ClusterFirstSector(high << 16 | lowWord);
        if (first == kNoSector || !ReadArea(first, 1, sector)) break;
        if (signatures::MatchesExtension(sector, extension, &device_,
                                         static_cast<std::int32_t>(sectorSize_), first)) {
            return high;
        }
    }
    return 0;
}

// Returns 1 when the first sector matches the extension or cannot be checked, 0 only on a
// mismatch.
std::uint32_t CProfessionalFatRecovery::ContentCheck(const ScanItem& item,
                                                     std::uint32_t sectorsPerCluster) {
    const std::string extension = results::ExtensionOf(results::NameText(item.name));
    // A file without data clusters (an empty one) cannot be checked.
    if (extension.empty() || item.fsId < 2) return 1;
    // The file's first sector: with volumeBase 0, dataOffset 1000, cluster 5 and 8 sectors per
    // cluster, 1000 + 3 × 8 = 1024.
    const std::uint64_t first =
        item.volumeBase + item.dataOffset + std::uint64_t{item.fsId - 2} * sectorsPerCluster;
    std::vector<std::uint8_t> sector;
    // An unreadable first sector is not held against the file.
    if (!ReadArea(first, 1, sector)) return 1;
    return signatures::MatchesExtension(sector, extension, &device_,
                                        static_cast<std::int32_t>(sectorSize_), first)
               ? 1
               : 0;
}

}  // namespace korvane::fat
