#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disk/sector_device.h"
#include "fat/fat_window.h"
#include "layout/fat_geometry.h"
#include "results/scan_item.h"

namespace korvane::fat {

// Clusters larger than this are not read (29).
inline constexpr std::uint64_t kLargestReadableCluster = 100ull * 1024 * 1024;

// The data of a found file, read in order from its first cluster. A live
// chain is followed as the FAT records it; the free clusters of a deleted
// file are taken as a contiguous run. Where the chain ends before the file's
// size is reached (its run met a cluster in use, or a chain was cut short),
// the data goes on in the next free cluster after it: the usual way a file
// was laid around clusters other files held when it was written, and what
// a used cluster in the run means, since an overwritten middle is lost
// either way. When no free cluster follows, the data ends there (38).
// Without a FAT (a volume formatted over), the data is taken to lie in
// consecutive clusters from the first, up to the last the device holds.
// No file holds more clusters than its volume has: a size beyond that (a
// damaged or hostile entry, or a chain that loops) ends the data once that
// many clusters are read (38), so a copy never grows past the volume.
class FatItemData {
public:
    FatItemData(disk::SectorDevice& device, FatWindow& window, const FatGeometry& geometry);
    FatItemData(disk::SectorDevice& device, std::uint32_t bytesPerSector);

    // 29 for a cluster over 100 MiB, 8 when its buffer cannot be had.
    Status Open(const results::ScanItem& item);
    // The next bytes, read sequentially: the offset must be where the last
    // read ended. Fewer than asked only at a read error or the data's end;
    // nothing delivered names the reason.
    Status Read(std::uint64_t offset, std::span<std::uint8_t> buffer, std::size_t& delivered);

private:
    Status LoadCluster();
    bool Advance();
    std::uint64_t ClusterSector(std::uint32_t cluster) const;

    disk::SectorDevice& device_;
    FatWindow* window_ = nullptr;  // none: consecutive clusters
    std::uint32_t bytesPerSector_ = 0;
    std::uint32_t lastCluster_ = 0;
    std::uint64_t clusterBytes_ = 0;
    std::uint64_t dataStart_ = 0;  // absolute sector of cluster 2
    std::uint32_t cluster_ = 0;
    // Clusters the data may still go on into after the current one.
    std::uint32_t clustersLeft_ = 0;
    std::uint64_t usedInCluster_ = 0;
    bool loaded_ = false;
    bool ended_ = false;
    std::vector<std::uint8_t> clusterData_;
};

}  // namespace korvane::fat
