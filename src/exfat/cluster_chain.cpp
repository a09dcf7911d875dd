/*
 * Walks the clusters of one file. Next follows FAT links until an end-of-chain entry; once a link
 * is missing or points outside the heap, it guesses from the allocation bitmap. Each call counts
 * down clustersLeft_, so it stops after as many clusters as the length needs.
 */
#include "exfat/cluster_chain.h"

#include <algorithm>

namespace korvane::exfat {
namespace {

// FAT entries from here on end a chain.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFF8;

}  // namespace

ClusterChain::ClusterChain(ExFatTable& table, const ExFatGeometry& geometry,
                           std::span<const std::uint8_t> bitmap, std::uint32_t firstCluster,
                           bool noFatChain, std::uint64_t length)
    : table_(table),
      geometry_(geometry),
      bitmap_(bitmap),
      cluster_(firstCluster),
      noFatChain_(noFatChain) {
    const std::uint64_t clusterBytes = geometry.ClusterBytes();
    // Rounds up: length 5000 with 4096-byte clusters needs 2 clusters; a zero cluster size gives
    // none.
    const std::uint64_t needed =
        clusterBytes == 0 ? 0 : length / clusterBytes + (length % clusterBytes != 0 ? 1 : 0);
    clustersLeft_ = geometry.IsHeapCluster(firstCluster)
                        ? std::min<std::uint64_t>(needed, geometry.clusterCount)
                        : 0;
}

std::uint32_t ClusterChain::NextFreeAfter(std::uint32_t cluster) const {
    for (std::uint32_t next = cluster + 1; geometry_.IsHeapCluster(next); ++next) {
        const std::uint32_t bit = next - 2;
        // A cluster past the bitmap's bytes counts as free, so with an empty bitmap the guess is
        // simply the next cluster.
        if (bit / 8 >= bitmap_.size() || (bitmap_[bit / 8] >> (bit % 8) & 1) == 0) return next;
    }
    return 0;
}

std::uint32_t ClusterChain::Next() {
    if (clustersLeft_ == 0) return 0;
    if (started_) {
        std::uint32_t next = cluster_ + 1;
        // Once guessing, the FAT is not read again, even where later entries look valid.
        if (!noFatChain_ && !guessing_) {
            const std::optional<std::uint32_t> linked = table_.Entry(cluster_);
            if (linked && *linked >= kEndOfChain) next = 0;
            else if (linked && geometry_.IsHeapCluster(*linked)) next = *linked;
            else guessing_ = true;
        }
        if (guessing_) next = NextFreeAfter(cluster_);
        if (!geometry_.IsHeapCluster(next)) {
            clustersLeft_ = 0;
            return 0;
        }
        cluster_ = next;
    }
    // The first call returns the first cluster itself without moving.
    started_ = true;
    --clustersLeft_;
    return cluster_;
}

}  // namespace korvane::exfat
