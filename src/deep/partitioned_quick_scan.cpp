/*
 * Runs one quick-scan engine per partition of a disk and presents them as a single engine over
 * absolute sectors. Items go inward through PartitionOf and InPartition, which find the partition
 * holding an item's volume base and shift its sectors to that partition's start. Results come
 * outward through AddToListing, which shifts them back. Partitions are kept sorted by first
 * sector, and one that starts inside an earlier one loses its engine, so lookups and the
 * free-extent walk see disjoint ranges. NextFreeExtent reads the mapped_ flags that BuildUsageMap
 * sets.
 */
#include "deep/partitioned_quick_scan.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "results/listing_order.h"
#include "results/scan_log.h"
#include "results/store_name.h"

namespace korvane::deep {
namespace {

using platform::kSuccess;

std::uint64_t EndOf(const QuickPartition& partition) {
    // One past the last sector: a partition at 2048 with 1000 sectors ends at 3048.
    return partition.firstSector + partition.sectorCount;
}

}  // namespace

PartitionedQuickScan::PartitionedQuickScan(std::vector<QuickPartition> partitions,
                                           std::uint32_t sectorSize)
    : partitions_(std::move(partitions)),
      mapped_(partitions_.size(), false),
      sectorSize_(sectorSize) {
    // Stable, so partitions with equal starts keep their given order; a later one loses its engine
    // below whenever an earlier one covers its start.
    std::stable_sort(partitions_.begin(), partitions_.end(),
                     [](const QuickPartition& a, const QuickPartition& b) {
                         return a.firstSector < b.firstSector;
                     });
    std::uint64_t end = 0;
    for (QuickPartition& partition : partitions_) {
        // end is the furthest end so far. With [0,1000), [100,200) and [300,400), the third starts
        // before 1000 and loses its engine although the second ended at 200.
        if (partition.firstSector < end) partition.engine.reset();
        end = std::max(end, EndOf(partition));
    }
}

// Every partition is listed, including those whose engine was dropped.
std::vector<ntfs::SectorRange> PartitionedQuickScan::PartitionRanges() const {
    std::vector<ntfs::SectorRange> ranges;
    for (const QuickPartition& partition : partitions_) {
        ranges.push_back({partition.firstSector, partition.sectorCount});
    }
    return ranges;
}

Status PartitionedQuickScan::SetCallbacks(engine::ScanProgressCallback scanCallback,
                                          engine::FileProgressCallback fileCallback, void* context,
                                          int weight) {
    for (QuickPartition& partition : partitions_) {
        if (partition.engine) {
            partition.engine->SetCallbacks(scanCallback, fileCallback, context, weight);
        }
    }
    return kSuccess;
}

Status PartitionedQuickScan::Scan(const std::string&) {
    Status result = kSuccess;
    for (QuickPartition& partition : partitions_) {
        if (!partition.engine) continue;
        // Each engine gets its own partitionN folder under this scan's folder and its own store
        // name found there; the name passed to Scan is not used.
        const std::filesystem::path folder =
            std::filesystem::path(ScanFolder()) / ("partition" + std::to_string(partition.number));
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        partition.engine->SetScanFolder(folder.string());
        std::string store;
        results::CScanLog::FindStoreName(results::kQuickStorePrefix, store, folder.string());
        const Status status = partition.engine->Scan(store);
        // A cancel stops the remaining partitions at once. Any other failure is recorded, only the
        // first, and the next partition is still scanned.
        if (status == platform::RECOVERY_CANCELLED) return status;
        if (result == kSuccess) result = status;
    }
    return result;
}

QuickPartition* PartitionedQuickScan::PartitionOf(const ScanItem& item) {
    const std::uint64_t base = item.volumeBase;
    for (QuickPartition& partition : partitions_) {
        // The first partition that still has an engine and whose range holds the item's volume
        // base is chosen; items in dropped partitions find none.
        if (partition.engine && base >= partition.firstSector && base < EndOf(partition)) {
            return &partition;
        }
    }
    return nullptr;
}

ScanItem PartitionedQuickScan::InPartition(const ScanItem& item, const QuickPartition& partition) {
    ScanItem local = item;
    // Sector fields become relative to the partition: a volume base of 2111 in a partition at 2048
    // becomes 63.
    local.volumeBase = item.volumeBase - partition.firstSector;
    local.entrySector = item.entrySector - partition.firstSector;
    return local;
}

template <typename Work>
Status PartitionedQuickScan::OnItem(const ScanItem* item, Work work) {
    // A null item, or one outside every scanned partition, is refused as an invalid parameter
    // before work runs.
    if (item == nullptr) return platform::kErrorInvalidParameter;
    QuickPartition* partition = PartitionOf(*item);
    if (partition == nullptr) return platform::kErrorInvalidParameter;
    const ScanItem local = InPartition(*item, *partition);
    return work(*partition, local);
}

void PartitionedQuickScan::AddToListing(std::vector<ScanItem>& found,
                                        const QuickPartition& partition,
                                        std::vector<ScanItem>& listing) {
    for (ScanItem& item : found) {
        item.volumeBase = item.volumeBase + partition.firstSector;
        item.entrySector = item.entrySector + partition.firstSector;
    }
    // Each partition's batch is merged into the shared listing through a ListingCollector rather
    // than appended as it stands.
    results::ListingCollector collector;
    collector.Take(found);
    collector.MergeInto(listing);
}

Status PartitionedQuickScan::ListChildren(const ScanItem* folder, std::uint32_t level,
                                          std::vector<ScanItem>& children) {
    if (folder == nullptr) {
        // The root takes only level 0 and gathers every engine's top level; the engines' statuses
        // are not returned.
        if (level != 0) return platform::kErrorInvalidParameter;
        for (QuickPartition& partition : partitions_) {
            if (!partition.engine) continue;
            std::vector<ScanItem> found;
            partition.engine->ListChildren(nullptr, 0, found);
            AddToListing(found, partition, children);
        }
        return kSuccess;
    }
    return OnItem(folder, [&](QuickPartition& partition, const ScanItem& local) {
        std::vector<ScanItem> found;
        const Status status = partition.engine->ListChildren(&local, level, found);
        AddToListing(found, partition, children);
        return status;
    });
}

Status PartitionedQuickScan::CountFiles(const ScanItem* folder, std::uint32_t level,
                                        std::uint32_t& count) {
    if (folder == nullptr) {
        if (level != 0) return platform::kErrorInvalidParameter;
        std::uint32_t total = 0;
        for (QuickPartition& partition : partitions_) {
            std::uint32_t part = 0;
            // A partition without an engine adds 0, and each engine's status is dropped, so the
            // root count always succeeds.
            if (partition.engine) partition.engine->CountFiles(nullptr, 0, part);
            total += part;
        }
        count = total;
        return kSuccess;
    }
    return OnItem(folder, [&](QuickPartition& partition, const ScanItem& local) {
        return partition.engine->CountFiles(&local, level, count);
    });
}

std::uint64_t PartitionedQuickScan::GetItemCount() {
    std::uint64_t count = 0;
    for (QuickPartition& partition : partitions_) {
        if (partition.engine) count += partition.engine->GetItemCount();
    }
    return count;
}

std::uint64_t PartitionedQuickScan::UnreadableSectors() {
    std::uint64_t count = 0;
    for (QuickPartition& partition : partitions_) {
        if (partition.engine) count += partition.engine->UnreadableSectors();
    }
    return count;
}

std::uint64_t PartitionedQuickScan::OwnUnreadableSectors() {
    std::uint64_t count = 0;
    for (QuickPartition& partition : partitions_) {
        if (partition.engine) count += partition.engine->OwnUnreadableSectors();
    }
    return count;
}

Status PartitionedQuickScan::FlushResults() {
    Status result = kSuccess;
    for (QuickPartition& partition : partitions_) {
        if (!partition.engine) continue;
        // Every engine is flushed even after a failure; the first non-success status is the one
        // returned.
        if (const Status status = partition.engine->FlushResults(); result == kSuccess) {
            result = status;
        }
    }
    return result;
}

Status PartitionedQuickScan::ComposePath(const ScanItem* item, std::string& path,
                                         std::size_t capacity) {
    return OnItem(item, [&](QuickPartition& partition, const ScanItem& local) -> Status {
        // The path is prefixed with the partition name and a backslash. With name "C" and capacity
        // 260 the inner engine gets 258 characters; a capacity of 2 or less fails at once.
        const std::string prefix = partition.name.empty() ? std::string() : partition.name + "\\";
        if (capacity <= prefix.size()) return platform::kErrorInsufficientBuffer;
        std::string inside;
        const Status status =
            partition.engine->ComposePath(&local, inside, capacity - prefix.size());
        if (status == kSuccess) path = prefix + inside;
        return status;
    });
}

Status PartitionedQuickScan::RecoverItem(const ScanItem* item, const RecoveryTarget& target,
                                         int levelBase) {
    return OnItem(item, [&](QuickPartition& partition, const ScanItem& local) {
        return partition.engine->RecoverItem(&local, target, levelBase);
    });
}

Status PartitionedQuickScan::ExtractPreview(const ScanItem* item, std::string& path,
                                            std::uint8_t* memory, std::uint32_t& byteCount,
                                            engine::PreviewProgressCallback callback,
                                            void* context) {
    return OnItem(item, [&](QuickPartition& partition, const ScanItem& local) {
        return partition.engine->ExtractPreview(&local, path, memory, byteCount, callback, context);
    });
}

Status PartitionedQuickScan::SetListCallback(engine::ListProgressCallback callback, void* context) {
    for (QuickPartition& partition : partitions_) {
        if (partition.engine) partition.engine->SetListCallback(callback, context);
    }
    return kSuccess;
}

Status PartitionedQuickScan::ListByType(const std::string& filter, std::vector<ScanItem>& items) {
    Status read = 0;
    for (QuickPartition& partition : partitions_) {
        if (!partition.engine) continue;
        std::vector<ScanItem> found;
        // Any nonzero status from any engine makes the result 1, otherwise 0; every partition's
        // items are still merged.
        read |= partition.engine->ListByType(filter, found);
        AddToListing(found, partition, items);
    }
    return read != 0 ? 1 : 0;
}

Status PartitionedQuickScan::BuildUsageMap() {
    for (std::size_t i = 0; i < partitions_.size(); ++i) {
        // A partition without an engine, or whose map failed, stays unmapped, and NextFreeExtent
        // treats it as wholly free; the call itself always succeeds.
        mapped_[i] = partitions_[i].engine && partitions_[i].engine->BuildUsageMap() == kSuccess;
    }
    return kSuccess;
}

Status PartitionedQuickScan::NextFreeExtent(std::uint64_t& position, std::uint64_t& length) {
    // Between mapped partitions every sector is free: the table's own
    // sectors, unallocated stretches, partitions no engine reads.
    std::uint64_t from = position;
    // The walk relies on the ascending sort. For one mapped partition at 2048 of 1000 sectors,
    // starting from 0 returns 0 with length 2048, and starting from 2100 asks that engine from
    // sector 52.
    for (std::size_t i = 0; i < partitions_.size(); ++i) {
        if (!mapped_[i]) continue;
        const QuickPartition& partition = partitions_[i];
        if (EndOf(partition) <= from) continue;
        if (from < partition.firstSector) {
            position = from;
            length = partition.firstSector - from;
            return kSuccess;
        }
        std::uint64_t inside = from - partition.firstSector;
        std::uint64_t runLength = 0;
        partition.engine->NextFreeExtent(inside, runLength);
        // When the engine finds no run, or one past its partition, the search moves to the
        // partition's end; a found run is clipped so it never crosses the partition's end.
        if (runLength != 0 && inside < partition.sectorCount) {
            position = partition.firstSector + inside;
            length = std::min(runLength, partition.sectorCount - inside);
            return kSuccess;
        }
        from = EndOf(partition);
    }
    position = from;
    // Past the last mapped partition everything counts as free up to the top of the 64-bit range:
    // starting from 3048, the length is 2^64 − 1 − 3048.
    length = std::numeric_limits<std::uint64_t>::max() - from;
    return kSuccess;
}

}  // namespace korvane::deep
