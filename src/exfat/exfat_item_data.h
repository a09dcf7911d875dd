#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disk/sector_device.h"
#include "exfat/cluster_chain.h"

namespace korvane::exfat {

// Clusters larger than this are not read.
inline constexpr std::uint64_t kLargestReadableCluster = 32ull * 1024 * 1024;

// The data of a found file, read in order from its first cluster along its
// cluster chain (see ClusterChain), up to its length.
class ExFatItemData {
public:
    // The device, table and geometry must outlive the reader.
    ExFatItemData(disk::SectorDevice& device, ExFatTable& table, const ExFatGeometry& geometry,
                  std::span<const std::uint8_t> bitmap, std::uint64_t volumeStart,
                  std::uint32_t firstCluster, bool noFatChain, std::uint64_t length);

    // The next bytes, read sequentially from where the last read ended.
    // Fewer than asked only at a read error or the data's end; nothing
    // delivered names the reason (38 at the end).
    platform::Status Read(std::span<std::uint8_t> buffer, std::size_t& delivered);

private:
    disk::SectorDevice& device_;
    const ExFatGeometry& geometry_;
    std::uint64_t volumeStart_ = 0;
    ClusterChain chain_;
    std::uint64_t left_ = 0;  // bytes of the length not yet delivered
    std::vector<std::uint8_t> cluster_;
    std::size_t usedInCluster_ = 0;
    platform::Status failure_ = platform::kSuccess;
};

}  // namespace korvane::exfat
