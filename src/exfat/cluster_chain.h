#pragma once

#include <cstdint>
#include <span>

#include "exfat/exfat_boot_region.h"
#include "exfat/exfat_table.h"

namespace korvane::exfat {

// The clusters of a file or folder, in order: consecutive ones from the
// first for data flagged as needing no FAT chain, otherwise as the FAT
// links them, up to an end-of-chain entry. Where a chain breaks before the
// data is complete (the FAT entries of a deleted file cleared, a damaged
// FAT), the data goes on in the next cluster the allocation bitmap marks
// free (the next cluster, without a bitmap): a file written beside others
// was laid around the clusters they held. Never more clusters than the
// length needs, nor than the heap holds, so a hostile length or a looping
// chain ends.
class ClusterChain {
public:
    // The bitmap (bit n for cluster n + 2, set when in use) may be empty;
    // it must outlive the chain, as must the table and geometry.
    ClusterChain(ExFatTable& table, const ExFatGeometry& geometry, std::span<const std::uint8_t> bitmap,
                 std::uint32_t firstCluster, bool noFatChain, std::uint64_t length);
    // The next cluster; 0 when the data has no more.
    std::uint32_t Next();
    // Whether the chain has broken: the last cluster Next gave, and every
    // one after it, is a guess.
    bool Guessing() const { return guessing_; }

private:
    std::uint32_t NextFreeAfter(std::uint32_t cluster) const;

    ExFatTable& table_;
    const ExFatGeometry& geometry_;
    std::span<const std::uint8_t> bitmap_;
    std::uint32_t cluster_ = 0;
    bool noFatChain_ = false;
    std::uint64_t clustersLeft_ = 0;
    bool started_ = false;
    bool guessing_ = false;
};

}  // namespace korvane::exfat
