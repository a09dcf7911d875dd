#include "fat/fat_item_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "disk/read_past_errors.h"

namespace korvane::fat {

FatItemData::FatItemData(disk::SectorDevice& device, FatWindow& window, const FatGeometry& geometry)
    : device_(device),
      window_(&window),
      bytesPerSector_(geometry.bytesPerSector),
      lastCluster_(geometry.clusterCount + 1) {}

FatItemData::FatItemData(disk::SectorDevice& device, std::uint32_t bytesPerSector)
    : device_(device), bytesPerSector_(bytesPerSector) {}

Status FatItemData::Open(const results::ScanItem& item) {
    const std::int32_t clusterSize = item.clusterSize;
    if (clusterSize <= 0 || bytesPerSector_ == 0 ||
        static_cast<std::uint32_t>(clusterSize) % bytesPerSector_ != 0) {
        return platform::kErrorInvalidParameter;
    }
    clusterBytes_ = static_cast<std::uint64_t>(clusterSize);
    if (clusterBytes_ > kLargestReadableCluster) return platform::kErrorWriteFault;
    dataStart_ = item.volumeBase + item.dataOffset;
    if (window_ == nullptr) {
        // Without a FAT the volume's size is unknown: its clusters are those
        // the device holds from cluster 2 on.
        const std::uint64_t sectorsPerCluster = clusterBytes_ / bytesPerSector_;
        const std::uint64_t clusters = device_.sectorCount > dataStart_
                                           ? (device_.sectorCount - dataStart_) / sectorsPerCluster
                                           : 0;
        lastCluster_ =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(clusters + 1, UINT32_MAX));
    }
    cluster_ = item.fsId;
    usedInCluster_ = 0;
    loaded_ = false;
    // Clusters 0 and 1 hold no data, nor do clusters past the volume: a file
    // that names them has none left.
    ended_ = cluster_ < 2 || cluster_ > lastCluster_;
    clustersLeft_ = ended_ ? 0 : lastCluster_ - 2;
    try {
        clusterData_.resize(clusterBytes_);
    } catch (const std::bad_alloc&) {
        return platform::kErrorNotEnoughMemory;
    }
    return platform::kSuccess;
}

std::uint64_t FatItemData::ClusterSector(std::uint32_t cluster) const {
    return dataStart_ + std::uint64_t{cluster - 2} * (clusterBytes_ / bytesPerSector_);
}

Status FatItemData::LoadCluster() {
    const auto sectors = static_cast<std::uint32_t>(clusterBytes_ / bytesPerSector_);
    // A file's unreadable sectors come as zeros: the rest of it is still
    // worth having, and the device's count tells the file is damaged.
    std::uint32_t unreadable = 0;
    const Status status = disk::ReadSectorsPastErrors(
        sectors, device_, clusterData_.data(), ClusterSector(cluster_), bytesPerSector_, unreadable);
    if (status != platform::kSuccess) return status;
    loaded_ = true;
    return platform::kSuccess;
}

bool FatItemData::Advance() {
    if (clustersLeft_ == 0) return false;
    --clustersLeft_;
    if (window_ == nullptr) {
        if (cluster_ == lastCluster_) return false;
        ++cluster_;
        usedInCluster_ = 0;
        loaded_ = false;
        return true;
    }
    const std::uint32_t lastCluster = lastCluster_;
    std::uint32_t next = 0;
    window_->NextCluster(cluster_, next);
    if (next == 0 || next == cluster_ || next < 2 || next > lastCluster) {
        // The run or chain is over: the data goes on in the next free cluster.
        next = 0;
        for (std::uint32_t candidate = cluster_ + 1; candidate >= 2 && candidate <= lastCluster;
             ++candidate) {
            std::uint32_t value = 0;
            if (window_->ReadFatEntry(candidate, value) == platform::kSuccess && value == 0) {
                next = candidate;
                break;
            }
        }
        if (next == 0) return false;
    }
    cluster_ = next;
    usedInCluster_ = 0;
    loaded_ = false;
    return true;
}

Status FatItemData::Read(std::uint64_t, std::span<std::uint8_t> buffer, std::size_t& delivered) {
    delivered = 0;
    while (delivered < buffer.size()) {
        // The next cluster is looked for only when more data is wanted.
        if (!ended_ && loaded_ && usedInCluster_ == clusterBytes_ && !Advance()) ended_ = true;
        if (ended_) return delivered > 0 ? platform::kSuccess : platform::kErrorHandleEof;
        if (!loaded_) {
            if (const Status status = LoadCluster(); status != platform::kSuccess) {
                return delivered > 0 ? platform::kSuccess : status;
            }
        }
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(clusterBytes_ - usedInCluster_, buffer.size() - delivered));
        std::memcpy(buffer.data() + delivered, clusterData_.data() + usedInCluster_, count);
        delivered += count;
        usedInCluster_ += count;
    }
    return platform::kSuccess;
}

}  // namespace korvane::fat
