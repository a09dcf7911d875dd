/*
 * Streams a file's bytes from the device. Read asks the ClusterChain for each next cluster and
 * reads it whole into cluster_. It then copies from cluster_ until the buffer, the cluster or the
 * bytes left in left_ run out. usedInCluster_ tracks how much of the cached cluster has been used.
 * A read failure is stored in failure_ and returned on every later call.
 */
#include "exfat/exfat_item_data.h"

#include <algorithm>
#include <cstring>

namespace korvane::exfat {

ExFatItemData::ExFatItemData(disk::SectorDevice& device, ExFatTable& table,
                             const ExFatGeometry& geometry, std::span<const std::uint8_t> bitmap,
                             std::uint64_t volumeStart, std::uint32_t firstCluster,
                             bool noFatChain, std::uint64_t length)
    : device_(device),
      geometry_(geometry),
      volumeStart_(volumeStart),
      chain_(table, geometry, bitmap, firstCluster, noFatChain, length),
      left_(length) {}

platform::Status ExFatItemData::Read(std::span<std::uint8_t> buffer, std::size_t& delivered) {
    delivered = 0;
    if (failure_ != platform::kSuccess) return failure_;
    while (delivered < buffer.size() && left_ > 0) {
        // Both are zero on the first call, so the first pass fetches a cluster.
        if (usedInCluster_ == cluster_.size()) {
            const std::uint32_t next = chain_.Next();
            if (next == 0) break;
            // A cluster size above kLargestReadableCluster is refused before cluster_ is resized,
            // so a boot sector's cluster size cannot force a huge allocation.
            if (geometry_.ClusterBytes() > kLargestReadableCluster) return platform::kErrorWriteFault;
            cluster_.resize(geometry_.ClusterBytes());
            std::uint32_t sectorsRead = 0;
            const platform::Status status = disk::ReadSectors(
                geometry_.sectorsPerCluster, device_, cluster_.data(),
                volumeStart_ + geometry_.ClusterFirstSector(next), geometry_.bytesPerSector,
                sectorsRead);
            if (sectorsRead < geometry_.sectorsPerCluster) {
                // What was read before the failing cluster is delivered
                // first; the next read names the failure.
                failure_ = status != platform::kSuccess ? status : platform::kErrorReadFault;
                return delivered > 0 ? platform::kSuccess : failure_;
            }
            usedInCluster_ = 0;
        }
        // The copy is bounded three ways: with 4096 bytes left in the cluster, a 1000-byte buffer
        // and 300 bytes of file left, 300 are copied.
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(
            {cluster_.size() - usedInCluster_, buffer.size() - delivered, left_}));
        std::memcpy(buffer.data() + delivered, cluster_.data() + usedInCluster_, count);
        delivered += count;
        usedInCluster_ += count;
        left_ -= count;
    }
    // kErrorHandleEof when the chain or left_ ended before anything was copied; an empty buffer
    // succeeds unless an earlier failure is stored.
    return delivered > 0 || buffer.empty() ? platform::kSuccess : platform::kErrorHandleEof;
}

}  // namespace korvane::exfat
