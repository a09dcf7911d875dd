#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ntfs/run_list.h"

namespace korvane::ntfs {

// An MFT met anywhere in an area: the absolute sector where its own record
// 0 was found, that record's $DATA runs, and the sectors per cluster that
// record implies (0 when it tells none: the current estimate is used). Its
// runs count in its own volume's clusters, which need not be those of the
// records met around it.
struct MftDescriptor {
    std::uint64_t recordZeroSector = 0;
    RunList runs;
    std::uint32_t sectorsPerCluster = 0;
};

// Where a found record's MFT lies, and so where its siblings (its parent
// folders) are found, and the start of the volume its clusters count from.
struct MftPlacement {
    std::uint64_t volumeBase = 0;
    std::uint32_t sectorsPerCluster = 1;
    // The known MFT that holds the record; without one the MFT is taken to
    // be contiguous, with record 0 at recordZeroSector (exact even where the
    // MFT starts at no whole number of the assumed clusters).
    std::optional<std::uint32_t> knownMft;
    std::uint64_t recordZeroSector = 0;

    bool operator==(const MftPlacement&) const = default;
};

// The MFTs an area holds, as the sweep meets their records 0.
class KnownMfts {
public:
    // A hostile area could name an MFT in every sector; more than this many
    // are not kept (a disk of many volumes has two for each: the MFT and
    // its mirror).
    static constexpr std::size_t kMostKnown = 256;

    void Clear() { mfts_.clear(); }
    // False when the MFT is already known, or no more are kept.
    bool Add(MftDescriptor mft);
    const std::vector<MftDescriptor>& All() const { return mfts_; }

    // The placement of record number R found at absolute sector S: the first
    // known MFT whose runs put R exactly at S, else a contiguous MFT that
    // holds R at S, on a volume that starts at the area's first sector.
    MftPlacement PlacementOf(std::uint64_t sector, std::uint32_t record,
                             std::uint32_t sectorsPerRecord, std::uint32_t sectorsPerCluster,
                             std::uint64_t areaFirstSector) const;

    // The absolute sector of record R under a placement; none when a known
    // MFT's runs do not reach it.
    std::optional<std::uint64_t> RecordSector(const MftPlacement& placement, std::uint32_t record,
                                              std::uint32_t sectorsPerRecord) const;

private:
    std::vector<MftDescriptor> mfts_;
};

}  // namespace korvane::ntfs
