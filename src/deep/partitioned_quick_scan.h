#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_recovery_parse.h"
#include "ntfs/professional_ntfs_recovery.h"

namespace korvane::deep {

using engine::IFileRecoveryParse;
using engine::RecoveryTarget;
using engine::ScanItem;
using engine::Status;

// One partition of a whole disk, in sectors of the disk's table.
struct QuickPartition {
    // Put before the folder path of each of its files ("p2"); empty on a
    // disk of one partition, whose paths have no prefix.
    std::string name;
    // Its number in the table: the sub-folder of the scan folder that keeps
    // its engine's store is named after it.
    std::uint32_t number = 0;
    std::uint64_t firstSector = 0;
    std::uint64_t sectorCount = 0;
    // The quick engine opened on the partition alone, counting in the same
    // sectors; null where no file system is understood (swept whole).
    std::unique_ptr<IFileRecoveryParse> engine;
};

// The quick phase of a whole-disk deep scan: each partition's file system
// read by its own quick engine, their files listed together. Items leave
// with their sectors counted from the disk's start, as the sweep's engines
// count theirs, so that the deep scan recognises the same file found twice;
// they come back to the engine of the partition their volume base lies in.
// Free sectors are those each file system leaves free, and every sector
// outside a partition whose allocation map was read.
class PartitionedQuickScan : public IFileRecoveryParse {
public:
    // Partitions that overlap an earlier one keep no engine: their sectors
    // are the earlier one's.
    PartitionedQuickScan(std::vector<QuickPartition> partitions, std::uint32_t sectorSize);

    // The disk's sector size, the one the partitions are counted in.
    std::uint32_t SectorSize() const { return sectorSize_; }
    // Where each partition lies, in disk order.
    std::vector<ntfs::SectorRange> PartitionRanges() const;

    Status SetCallbacks(engine::ScanProgressCallback scanCallback,
                        engine::FileProgressCallback fileCallback, void* context,
                        int weight) override;
    // Each engine keeps its store in a sub-folder of the scan folder; a
    // store already there is reopened instead of scanning again (a resumed
    // deep scan). Only a stop ends the run early.
    Status Scan(const std::string& resumeStoreName) override;
    Status ListChildren(const ScanItem* folder, std::uint32_t level,
                        std::vector<ScanItem>& children) override;
    Status CountFiles(const ScanItem* folder, std::uint32_t level, std::uint32_t& count) override;
    std::uint64_t GetItemCount() override;
    std::uint64_t UnreadableSectors() override;
    // The partitions' engines read through devices of their own, which count
    // their sectors from the partition's start: they keep their own sets
    // rather than the disk's, whose sectors they would take for theirs.
    std::uint64_t OwnUnreadableSectors() override;
    Status FlushResults() override;
    Status ComposePath(const ScanItem* item, std::string& path, std::size_t capacity) override;
    Status RecoverItem(const ScanItem* item, const RecoveryTarget& target, int levelBase) override;
    // The stretch after the last partition runs to the disk's end, which
    // the caller knows and cuts it at.
    Status NextFreeExtent(std::uint64_t& position, std::uint64_t& length) override;
    Status SetListCallback(engine::ListProgressCallback callback, void* context) override;
    Status ListByType(const std::string& filter, std::vector<ScanItem>& items) override;
    // Always 0: a partition whose map cannot be read is free as a whole.
    Status BuildUsageMap() override;
    Status ExtractPreview(const ScanItem* item, std::string& path, std::uint8_t* memory,
                          std::uint32_t& byteCount, engine::PreviewProgressCallback callback,
                          void* context) override;

private:
    // The partition an item came from, null for none of them.
    QuickPartition* PartitionOf(const ScanItem& item);
    // work(partition, item as its engine made it); 87 for a null item or
    // one of no partition.
    template <typename Work>
    Status OnItem(const ScanItem* item, Work work);
    // The item as its partition's engine made it.
    static ScanItem InPartition(const ScanItem& item, const QuickPartition& partition);
    // Counts the sectors of each item from the disk's start, and adds them
    // to the listing in listing order.
    static void AddToListing(std::vector<ScanItem>& found, const QuickPartition& partition,
                             std::vector<ScanItem>& listing);

    std::vector<QuickPartition> partitions_;  // in disk order
    std::vector<bool> mapped_;                // each partition's allocation map was read
    std::uint32_t sectorSize_;
};

}  // namespace korvane::deep
