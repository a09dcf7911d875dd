/*
 * Keeps candidate layouts (a cluster size plus where cluster 2 begins) for a volume that was
 * formatted over, and answers which layout puts a sector at a cluster. Layouts come from a boot
 * sector and from pairs of directory starts. AddDirectoryStart hands each new "." start to Infer,
 * which pairs it with the starts kept earlier, derives a cluster size and data start, and adds
 * that layout as confirmed. Every lookup scans the candidates in the order they were added. Both
 * lists are capped to bound the work per sector.
 */
#include "fat/geometry_candidates.h"

#include <algorithm>
#include <bit>

namespace korvane::fat {
namespace {

// The FAT12/16 root directory of a hard disk: 512 entries in 32 sectors.
constexpr std::uint64_t kRootDirectorySectors = 32;
// Infer accepts only powers of two up to this size.
constexpr std::uint64_t kLargestSectorsPerCluster = 128;

}  // namespace

// Example: area at 2048, data start 2560 gives {spc, 512, 2048}. A data start of 1000, before the
// area, gives {spc, 0, 1000}; DataStart() is 1000 either way.
GeometryCandidate CandidateAt(std::uint32_t sectorsPerCluster, std::uint64_t dataStart,
                              std::uint64_t areaStart) {
    if (dataStart >= areaStart && dataStart - areaStart <= UINT32_MAX) {
        return {sectorsPerCluster, static_cast<std::uint32_t>(dataStart - areaStart), areaStart};
    }
    return {sectorsPerCluster, 0, dataStart};
}

// Example: 8 sectors per cluster, data start 4000. Cluster 5 begins at 4024, cluster 1 at 3992 and
// cluster 0 at 3968. The early returns keep clusters 0 and 1 from wrapping below sector 0.
std::uint64_t GeometryCandidate::ClusterFirstSector(std::uint32_t cluster) const {
    const std::uint64_t dataStart = DataStart();
    if (cluster == 0) {
        return dataStart >= kRootDirectorySectors ? dataStart - kRootDirectorySectors : kNoSector;
    }
    if (cluster == 1)
        return dataStart >= sectorsPerCluster ? dataStart - sectorsPerCluster : kNoSector;
    return dataStart + std::uint64_t{cluster - 2} * sectorsPerCluster;
}

// Example: 8 sectors per cluster, data start 4000. Sector 4024 is cluster 5, sector 4025 is no
// cluster's start, and sector 3984 is cluster 0. Before the data start, only that one sector
// places a cluster.
std::optional<std::uint32_t> GeometryCandidate::ClusterStartingAt(std::uint64_t sector) const {
    if (Empty()) return std::nullopt;
    const std::uint64_t dataStart = DataStart();
    if (sector >= dataStart) {
        const std::uint64_t distance = sector - dataStart;
        if (distance % sectorsPerCluster != 0) return std::nullopt;
        const std::uint64_t cluster = distance / sectorsPerCluster + 2;
        if (cluster > UINT32_MAX) return std::nullopt;
        return static_cast<std::uint32_t>(cluster);
    }
    if (dataStart - sector == 2ull * sectorsPerCluster) return 0;
    return std::nullopt;
}

bool GeometryCandidate::Contains(std::uint64_t sector, std::uint32_t cluster) const {
    const std::uint64_t first = ClusterFirstSector(cluster);
    // The kNoSector test comes before the subtraction, so a cluster before the device never
    // matches. Under the layout above, cluster 5 holds sectors 4024 to 4031.
    return !Empty() && first != kNoSector && sector >= first && sector - first < sectorsPerCluster;
}

void GeometryCandidates::Clear() {
    candidates_.clear();
    confirmed_.clear();
    starts_.clear();
    bootFound_ = false;
}

void GeometryCandidates::AddBootCandidate(const GeometryCandidate& candidate) {
    if (candidate.Empty()) return;
    candidates_.push_back(candidate);
    // bootFound_ holds only when the boot layout is the first candidate. That is what lets Nearest
    // skip index 0. This add is not limited by kMaximumCandidates.
    bootFound_ = candidates_.size() == 1;
}

void GeometryCandidates::AddDirectoryStart(std::uint32_t cluster, std::uint64_t sector,
                                           std::uint64_t areaStart) {
    // Infer runs before this start is stored, so a start is never paired with itself. Past 1024
    // stored starts, new ones are still paired but no longer kept.
    Infer(cluster, sector, areaStart);
    if (starts_.size() < kMaximumDirectoryStarts) starts_.push_back({cluster, sector});
}

void GeometryCandidates::AddConfirmed(const GeometryCandidate& candidate) {
    if (candidate.Empty() || candidates_.size() >= kMaximumCandidates) return;
    candidates_.push_back(candidate);
    Confirm(candidate);
}

void GeometryCandidates::Confirm(const GeometryCandidate& candidate) {
    // Equality compares all three fields, so the same layout anchored at another areaStart counts
    // as a separate entry.
    if (!Confirmed(candidate)) confirmed_.push_back(candidate);
}

bool GeometryCandidates::Confirmed(const GeometryCandidate& candidate) const {
    return std::ranges::find(confirmed_, candidate) != confirmed_.end();
}

void GeometryCandidates::Infer(std::uint32_t cluster, std::uint64_t sector,
                               std::uint64_t areaStart) {
    if (candidates_.size() >= kMaximumCandidates) return;
    for (const DirectoryStart& start : starts_) {
        // Equal clusters would make clusterDistance 0 below.
        if (start.cluster == cluster) continue;
        // The larger cluster goes with the later sector, whichever start
        // holds them: a pair read in the wrong order still gives its layout.
        const std::uint64_t laterSector = std::max(sector, start.sector);
        const std::uint64_t earlierSector = std::min(sector, start.sector);
        const std::uint64_t largerCluster = std::max(cluster, start.cluster);
        const std::uint64_t smallerCluster = std::min(cluster, start.cluster);
        const std::uint64_t sectorDistance = laterSector - earlierSector;
        const std::uint64_t clusterDistance = largerCluster - smallerCluster;
        // A distance that is not a whole number of clusters implies no cluster size.
        if (sectorDistance % clusterDistance != 0) continue;
        const std::uint64_t sectorsPerCluster = sectorDistance / clusterDistance;
        if (sectorsPerCluster == 0 || sectorsPerCluster > kLargestSectorsPerCluster ||
            !std::has_single_bit(sectorsPerCluster)) {
            continue;
        }
        // Cluster 2 of the layout; a layout starting before the device
        // cannot be.
        const std::int64_t dataStart = static_cast<std::int64_t>(earlierSector) -
                                       static_cast<std::int64_t>(sectorsPerCluster) *
                                           (static_cast<std::int64_t>(smallerCluster) - 2);
        if (dataStart < 0) continue;
        // Two directory starts that agree confirm the layout they imply.
        AddConfirmed(CandidateAt(static_cast<std::uint32_t>(sectorsPerCluster),
                                 static_cast<std::uint64_t>(dataStart), areaStart));
        // Only the first pair that gives a layout adds one.
        return;
    }
}

std::optional<GeometryCandidate> GeometryCandidates::Find(std::uint64_t sector,
                                                          std::uint32_t cluster) const {
    for (const GeometryCandidate& candidate : candidates_) {
        if (candidate.ClusterFirstSector(cluster) == sector) return candidate;
    }
    return std::nullopt;
}

std::optional<GeometryCandidate> GeometryCandidates::FindContaining(std::uint64_t sector,
                                                                    std::uint32_t cluster) const {
    for (const GeometryCandidate& candidate : candidates_) {
        if (candidate.Contains(sector, cluster)) return candidate;
    }
    return std::nullopt;
}

std::optional<GeometryCandidate> GeometryCandidates::Nearest(std::uint64_t sector) const {
    if (candidates_.empty()) return std::nullopt;
    // A single candidate is returned even when it is the boot layout.
    if (candidates_.size() == 1) return candidates_.front();
    const GeometryCandidate* nearest = nullptr;
    // Example: data starts 100 (boot), 2000 and 5000. Sector 4000 gets the 2000 layout. Sector 50
    // has none at or below it among the non-boot ones, so it falls back to the first, the boot
    // layout.
    for (std::size_t i = bootFound_ ? 1 : 0; i < candidates_.size(); ++i) {
        const GeometryCandidate& candidate = candidates_[i];
        if (candidate.DataStart() > sector) continue;
        if (nearest == nullptr || sector - candidate.DataStart() < sector - nearest->DataStart()) {
            nearest = &candidate;
        }
    }
    return nearest != nullptr ? *nearest : candidates_.front();
}

std::optional<std::pair<GeometryCandidate, std::uint32_t>> GeometryCandidates::Placing(
    std::uint64_t sector) const {
    for (const GeometryCandidate& candidate : candidates_) {
        if (const auto cluster = candidate.ClusterStartingAt(sector)) {
            return std::pair{candidate, *cluster};
        }
    }
    return std::nullopt;
}

}  // namespace korvane::fat
