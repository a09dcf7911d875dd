#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace korvane::fat {

// One possible layout of a volume that was formatted over: its cluster size
// and where its cluster 2 began.
struct GeometryCandidate {
    std::uint32_t sectorsPerCluster = 0;
    // Sectors from areaStart to the first sector of cluster 2.
    std::uint32_t firstDataSector = 0;
    // The area's first sector when the candidate was made; for a layout
    // whose cluster 2 lies before the area (or too far past it for 32 bits)
    // the candidate is anchored at its own data start instead.
    std::uint64_t areaStart = 0;

    bool Empty() const { return sectorsPerCluster == 0; }
    std::uint64_t DataStart() const { return areaStart + firstDataSector; }
    // Cluster 0 names the FAT12/16 root directory, 32 sectors before
    // cluster 2. A sector before the device's start reads as kNoSector.
    std::uint64_t ClusterFirstSector(std::uint32_t cluster) const;
    // The cluster whose first sector s is: a multiple of the cluster size
    // from the data start, or two clusters before it (cluster 0).
    std::optional<std::uint32_t> ClusterStartingAt(std::uint64_t sector) const;
    // s lies within the cluster's sectors.
    bool Contains(std::uint64_t sector, std::uint32_t cluster) const;

    bool operator==(const GeometryCandidate&) const = default;
};

inline constexpr std::uint64_t kNoSector = UINT64_MAX;

// The layouts a sweep has found: the one a boot sector declares, and those
// that pairs of directory starts imply. Each directory start ("." naming
// cluster c at sector s) that no layout explains is kept, so that a later
// one can be paired with it.
class GeometryCandidates {
public:
    // What a hostile area can make the sweep keep: pairs of random directory
    // starts imply layouts too, and each is searched for every sector.
    static constexpr std::size_t kMaximumCandidates = 256;
    static constexpr std::size_t kMaximumDirectoryStarts = 1024;

    void Clear();
    void AddBootCandidate(const GeometryCandidate& candidate);
    // Pairs the start with the earlier ones; the first pair that implies a
    // plausible layout adds it. The start is then kept for later pairs.
    void AddDirectoryStart(std::uint32_t cluster, std::uint64_t sector, std::uint64_t areaStart);
    // A layout one directory start and the folders around it agree on.
    void AddConfirmed(const GeometryCandidate& candidate);
    // A layout is confirmed once a directory start lies where it puts that
    // directory: a boot sector of a later format may declare a layout the
    // old directories do not fit, and a file placed under such a layout by
    // nearness alone may come back with other data.
    void Confirm(const GeometryCandidate& candidate);
    bool Confirmed(const GeometryCandidate& candidate) const;

    // The first layout under which cluster c begins at sector s.
    std::optional<GeometryCandidate> Find(std::uint64_t sector, std::uint32_t cluster) const;
    // The first layout under which s lies within cluster c.
    std::optional<GeometryCandidate> FindContaining(std::uint64_t sector,
                                                    std::uint32_t cluster) const;
    // The layout whose data start lies closest at or below s, a boot
    // sector's own layout left aside when others exist; the first layout
    // when none starts at or below s.
    std::optional<GeometryCandidate> Nearest(std::uint64_t sector) const;
    // The first layout that places s at a cluster's start, and that cluster.
    std::optional<std::pair<GeometryCandidate, std::uint32_t>> Placing(std::uint64_t sector) const;

    const std::vector<GeometryCandidate>& List() const { return candidates_; }
    bool BootFound() const { return bootFound_; }

private:
    struct DirectoryStart {
        std::uint32_t cluster = 0;
        std::uint64_t sector = 0;
    };

    void Infer(std::uint32_t cluster, std::uint64_t sector, std::uint64_t areaStart);

    std::vector<GeometryCandidate> candidates_;
    std::vector<GeometryCandidate> confirmed_;
    std::vector<DirectoryStart> starts_;
    bool bootFound_ = false;
};

// A layout whose cluster 2 begins at dataStart, relative to the area when
// it can be.
GeometryCandidate CandidateAt(std::uint32_t sectorsPerCluster, std::uint64_t dataStart,
                              std::uint64_t areaStart);

}  // namespace korvane::fat
