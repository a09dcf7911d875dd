/*
 * Matches MFT records found in an area to the MFTs they belong to, so that other records of the
 * same MFT, such as a record's parent folders, can be found. KnownMfts keeps each MFT record 0 the
 * sweep meets, with no two at the same sector and no more than kMostKnown. PlacementOf checks a
 * found record against the runs of each known MFT in turn. The placement it returns lets
 * RecordSector locate other record numbers of that same MFT. When no known MFT puts the record
 * exactly where it was found, the MFT is taken to be contiguous from the record's own position.
 */
#include "ntfs/mft_placement.h"

#include <algorithm>

namespace korvane::ntfs {
namespace {

struct RunPosition {
    std::uint64_t cluster = 0;  // the run's cluster position
    std::uint64_t offset = 0;   // the record's sector offset inside the run
};

// The run of an MFT that holds the MFT data sector v, counting the runs'
// clusters in the given size.
std::optional<RunPosition> RunHolding(const RunList& runs, std::uint64_t v,
                                      std::uint32_t sectorsPerCluster) {
    // before counts the MFT data sectors covered by earlier runs, so v - before is v's offset
    // inside the current run. For example, runs of 4 and 8 clusters at 8 sectors per cluster cover
    // 32 and 64 sectors, and v = 40 lands in the second run at offset 8.
    std::uint64_t before = 0;
    std::uint64_t cluster = 0;
    for (const DataRun& run : runs) {
        // Each run's cluster is worked out from the previous run's cluster, so every run must be
        // visited in order, including those before v.
        cluster = AdvanceCluster(cluster, run);
        const std::uint64_t sectors = run.length * sectorsPerCluster;
        if (v >= before && v - before < sectors) return RunPosition{cluster, v - before};
        before += sectors;
    }
    // v lies past every sector the runs map.
    return std::nullopt;
}

std::uint64_t FirstRunCluster(const RunList& runs) {
    // An empty run list gives cluster 0, which PlacementOf treats like an MFT starting at the
    // volume's first cluster.
    return runs.empty() ? 0 : AdvanceCluster(0, runs.front());
}

}  // namespace

bool KnownMfts::Add(MftDescriptor mft) {
    // The cap is checked first, so once it is full even a new MFT is refused.
    if (mfts_.size() >= kMostKnown) return false;
    // Two MFTs are the same when their record 0 sits at the same sector, whatever their runs say.
    if (std::any_of(mfts_.begin(), mfts_.end(), [&](const MftDescriptor& known) {
            return known.recordZeroSector == mft.recordZeroSector;
        })) {
        return false;
    }
    mfts_.push_back(std::move(mft));
    return true;
}

MftPlacement KnownMfts::PlacementOf(std::uint64_t sector, std::uint32_t record,
                                    std::uint32_t sectorsPerRecord, std::uint32_t sectorsPerCluster,
                                    std::uint64_t areaFirstSector) const {
    // v is the record's sector offset in the MFT data: record 5 at 2 sectors per record gives 10.
    const std::uint64_t v = std::uint64_t{record} * sectorsPerRecord;
    for (std::uint32_t i = 0; i < mfts_.size(); ++i) {
        const MftDescriptor& mft = mfts_[i];
        const std::uint32_t clusterSectors =
            mft.sectorsPerCluster != 0 ? mft.sectorsPerCluster : sectorsPerCluster;
        const std::optional<RunPosition> position = RunHolding(mft.runs, v, clusterSectors);
        if (!position) continue;
        const std::uint64_t firstCluster = FirstRunCluster(mft.runs);
        // Record 0 lies at the start of the first run, so cluster c sits at recordZeroSector + (c
        // - firstCluster) * clusterSectors. With record 0 at 6000, first cluster 700 and 8 sectors
        // per cluster, cluster 710 offset 3 gives 6083.
        const std::uint64_t expected = mft.recordZeroSector +
                                       (position->cluster - firstCluster) * clusterSectors +
                                       position->offset;
        if (expected != sector) continue;
        // The volume starts firstCluster clusters before record 0: 6000 - 700 * 8 = 400. A first
        // cluster of 0 gives no such distance, so the area's first sector is used.
        const std::uint64_t firstSectors = firstCluster * clusterSectors;
        return MftPlacement{
            firstSectors == 0 ? areaFirstSector : mft.recordZeroSector - firstSectors,
            clusterSectors, i, 0};
    }
    // Record 0 is put v sectors before the found one: a record found at 6083 with v = 10 puts it
    // at 6073.
    return MftPlacement{areaFirstSector, sectorsPerCluster, std::nullopt, sector - v};
}

std::optional<std::uint64_t> KnownMfts::RecordSector(const MftPlacement& placement,
                                                     std::uint32_t record,
                                                     std::uint32_t sectorsPerRecord) const {
    const std::uint64_t v = std::uint64_t{record} * sectorsPerRecord;
    // Contiguous MFT: record R lies v sectors after record 0.
    if (!placement.knownMft) return placement.recordZeroSector + v;
    // An index left over after Clear or from another KnownMfts names no stored MFT.
    if (*placement.knownMft >= mfts_.size()) return std::nullopt;
    const std::optional<RunPosition> position =
        RunHolding(mfts_[*placement.knownMft].runs, v, placement.sectorsPerCluster);
    if (!position) return std::nullopt;
    // Mirrors PlacementOf: 400 + 710 * 8 + 3 gives 6083 again.
    return placement.volumeBase + position->cluster * placement.sectorsPerCluster +
           position->offset;
}

}  // namespace korvane::ntfs
