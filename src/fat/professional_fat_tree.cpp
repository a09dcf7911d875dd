// The end of a formatted-volume sweep: the sectors no layout placed while
// they were met, the folders that lead to found files (invented where a
// folder itself was never found), and the files still waiting for a layout.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "fat/professional_fat_recovery.h"
#include "layout/fat_directory_entry.h"

namespace korvane::fat {

std::optional<std::uint32_t> CProfessionalFatRecovery::ParentOf(
    std::uint32_t cluster, const GeometryCandidate& candidate) {
    if (cluster == 0 || candidate.Empty()) return std::nullopt;
    std::vector<std::uint8_t> sector;
    if (!ReadArea(candidate.ClusterFirstSector(cluster), 1, sector)) return std::nullopt;
    if (EntryAttributes(sector) != kAttributeVolumeLabel && IsDotPair(sector)) {
        if (const std::uint32_t parent = EntryFirstCluster(std::span(sector).subspan(32))) {
            return parent;
        }
    }
    return rootCluster_;
}

std::uint32_t CProfessionalFatRecovery::FoundFolderLevel(const Candidate& candidate,
                                                         std::uint32_t cluster) {
    if (!candidate || candidate->Empty() || cluster == 0) return 0;
    // The ".." steps from the folder up to the root, as far as they can be
    // read and until a folder comes back.
    std::unordered_set<std::uint32_t> met;
    std::uint32_t level = 0;
    std::vector<std::uint8_t> sector;
    for (std::uint32_t x = cluster; level < kDeepestWalk;) {
        met.insert(x);
        if (!ReadArea(candidate->ClusterFirstSector(x), 1, sector)) break;
        if (EntryAttributes(sector) == kAttributeVolumeLabel || x == rootCluster_) break;
        ++level;
        if (!IsDotPair(sector)) break;
        const std::uint32_t parent = EntryFirstCluster(std::span(sector).subspan(32));
        if (parent == 0 || met.contains(parent)) break;
        x = parent;
    }
    return level;
}

void CProfessionalFatRecovery::PlacePendingFile(PendingFile& file,
                                                const GeometryCandidate& candidate) {
    ScanItem record = file.record;
    const std::uint32_t parent = record.itemIndex;
    record.clusterSize = static_cast<std::int32_t>(std::min<std::uint64_t>(
        std::uint64_t{sectorSize_} * candidate.sectorsPerCluster, INT32_MAX));
    record.dataOffset = candidate.firstDataSector;
    record.volumeBase = candidate.areaStart;
    // Under a layout no directory start backs, whose first cluster of the
    // file's folder does not open that folder either, the file's clusters
    // are a guess: its data is not called good.
    std::vector<std::uint8_t> sector;
    const bool layoutBacked = candidates_.Confirmed(candidate) || parent == rootCluster_ ||
                              OpensFolder(candidate, parent, sector);
    record.state = layoutBacked ? ContentCheck(record, candidate.sectorsPerCluster) : 0;
    record.entrySector = file.entrySector;
    const std::uint32_t level = FoundFolderLevel(candidate, parent);
    ScanItem* slot = store_->AppendItem();
    if (slot == nullptr) return;
    record.itemIndex = slot->itemIndex;
    *slot = record;
    store_->AddRelation(parent, level, record.itemIndex, record.fsId);
    file.placed = true;
}

void CProfessionalFatRecovery::FlushPendingFiles() {
    const std::vector<GeometryCandidate>& candidates = candidates_.List();
    if (pendingFiles_.empty() || candidates.empty()) return;
    if (!flushDue_ && candidates.size() == flushedCandidates_) return;
    // Each file against the layouts not yet tried on it, in list order: the
    // first that puts its directory's start where the file was found places
    // it, as trying every layout on every file each time would.
    for (PendingFile& file : pendingFiles_) {
        for (std::size_t i = file.triedCandidates; i < candidates.size() && !file.placed; ++i) {
            if (candidates[i].ClusterFirstSector(file.record.itemIndex) ==
                file.record.entrySector) {
                PlacePendingFile(file, candidates[i]);
            }
        }
        file.triedCandidates = candidates.size();
    }
    std::erase_if(pendingFiles_, [](const PendingFile& file) { return file.placed; });
    flushedCandidates_ = candidates.size();
    flushDue_ = false;
}

void CProfessionalFatRecovery::ResolveSavedSectors() {
    savedRun_ = {};
    for (auto& [sector, saved] : savedSectors_.Sectors()) {
        // A sector an earlier one was joined with is done.
        if (saved.consumed) continue;
        std::vector<std::uint8_t> bytes = savedSectors_.Take(sector, saved);
        if (std::optional<JoinedBytes> joined = carries_.Join(bytes, sector)) {
            ParseAndContinue(std::move(joined->bytes), std::nullopt,
                             {joined->sector, joined->directory, sector});
            continue;
        }
        if (const auto placed = candidates_.Placing(sector)) {
            ParseAndContinue(std::move(bytes), std::nullopt, {sector, placed->second, sector});
            savedRun_ = {placed->first, placed->second, sector};
            continue;
        }
        // Within the cluster placed last, as during the sweep; a sector
        // further on is placed by the layout nearest to it instead of being
        // taken into a directory it may have nothing to do with.
        if (!savedRun_.Empty() && sector >= savedRun_.firstSector &&
            sector - savedRun_.firstSector <= savedRun_.candidate.sectorsPerCluster) {
            ParseAndContinue(std::move(bytes), savedRun_.candidate,
                             {savedRun_.firstSector, savedRun_.cluster, sector});
            continue;
        }
        const Candidate nearest = candidates_.Nearest(sector);
        if (!nearest) continue;
        const std::uint64_t dataStart = nearest->DataStart();
        if (sector >= dataStart) {
            const std::uint64_t cluster = (sector - dataStart) / nearest->sectorsPerCluster + 2;
            if (cluster > UINT32_MAX) continue;
            const auto k = static_cast<std::uint32_t>(cluster);
            ParseAndContinue(std::move(bytes), nearest,
                             {nearest->ClusterFirstSector(k), k, sector});
        } else if (const std::uint64_t root = nearest->ClusterFirstSector(0);
                   root != kNoSector && sector >= root) {
            // Before cluster 2 lies only the FAT12/16 root directory.
            ParseAndContinue(std::move(bytes), nearest, {root, 0, sector});
        }
    }
    savedSectors_.Clear();
}

void CProfessionalFatRecovery::StoreFolder(ScanItem record, std::uint32_t parent,
                                           std::uint32_t level) {
    ScanItem* slot = store_->AppendItem();
    if (slot == nullptr) return;
    record.state = 1;
    record.itemIndex = slot->itemIndex;
    *slot = record;
    store_->AddRelation(parent, level, record.itemIndex, record.fsId,
                        results::NameText(record.name));
}

void CProfessionalFatRecovery::StoreNeededFolders() {
    for (const auto& [cluster, needed] : neededFolders_) {
        if (const auto pending = pendingFolders_.find(cluster); pending != pendingFolders_.end()) {
            const ScanItem& record = pending->second.record;
            const std::uint32_t parent = record.itemIndex;
            const Candidate candidate =
                !pending->second.candidate.Empty()
                    ? Candidate{pending->second.candidate}
                    : candidates_.FindContaining(record.entrySector, parent);
            if (!candidate) {
                // Kept, but attached to no folder: where it sat is unknown.
                ScanItem* slot = store_->AppendItem();
                if (slot == nullptr) return;
                const std::uint32_t itemIndex = slot->itemIndex;
                *slot = record;
                slot->itemIndex = itemIndex;
                continue;
            }
            StoreFolder(record, parent, FoundFolderLevel(candidate, parent));
            continue;
        }
        // A folder that holds found files but was never found itself.
        const Candidate candidate = !needed.candidate.Empty()
                                        ? Candidate{needed.candidate}
                                        : candidates_.FindContaining(needed.sector, cluster);
        if (!candidate) continue;
        std::uint32_t parent = ParentOf(cluster, *candidate).value_or(rootCluster_);
        if (parent == cluster) parent = rootCluster_;
        ScanItem lost{};
        lost.volumeTag = volumeTag_;
        lost.sourceKind = results::kSourceFormattedFat;
        lost.isDirectory = 1;
        lost.fsId = cluster;
        results::StoreNameText(lost.name, "LostFolder" + std::to_string(cluster));
        StoreFolder(lost, parent, FoundFolderLevel(candidate, parent));
    }
}

}  // namespace korvane::fat
