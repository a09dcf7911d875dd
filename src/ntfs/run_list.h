#pragma once

#include <cstdint>
#include <vector>

#include "ntfs/attribute_walk.h"
#include "ntfs/volume_parameters.h"

namespace korvane::ntfs {

// One run of a non-resident attribute: its length in clusters and the move
// of the running cluster position to its start. A sparse run moves nothing
// and has no clusters: its bytes are zeros.
struct DataRun {
    std::uint64_t length = 0;  // only the low 32 bits of the stored length
    std::int64_t delta = 0;
    bool sparse = false;
};
using RunList = std::vector<DataRun>;

// Appends the runs of a non-resident attribute. Decoding ends at a header
// byte of 0, at a field of more than 7 bytes, at a run that does not fit in
// the attribute, and at the end of the first sector: an attribute as long
// as a sector or longer yields no runs at all.
void DecodeRuns(const Attribute& attribute, std::uint32_t sectorSize, RunList& runs);

// The running cluster position after adding a run's delta (wrapping as the
// disk's 64-bit arithmetic does, never undefined).
inline std::uint64_t AdvanceCluster(std::uint64_t cluster, const DataRun& run) {
    return cluster + static_cast<std::uint64_t>(run.delta);
}

// The absolute sector of MFT record number R, through the MFT's runs: the
// run that covers the record's first sector decides. A record beyond the
// runs maps to the volume's first sector (which holds no FILE record).
std::uint64_t MapRecordToSector(const RunList& mftRuns, const VolumeParameters& volume,
                                std::uint64_t record);

}  // namespace korvane::ntfs
