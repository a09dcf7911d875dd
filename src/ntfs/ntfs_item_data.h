#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/store_backed_engine.h"
#include "ntfs/ntfs_volume.h"
#include "results/scan_item.h"

namespace korvane::ntfs {

// The value of the first $DATA attribute of the record at an absolute
// sector, taken whole (attribute length minus value offset, which may
// include the attribute's alignment padding). 0; -101 when the sector holds
// no FILE record or the record has no resident $DATA; 87 when the value
// would not be shorter than a record.
Status ReadResidentData(const NtfsVolume& volume, std::uint64_t entrySector,
                        std::vector<std::uint8_t>& data);
// The same on a record already read, its fixups applied.
Status ResidentDataOf(std::span<const std::uint8_t> record, std::uint32_t recordSize,
                      std::vector<std::uint8_t>& data);

// The contents of a found NTFS item, read back from wherever its FILE
// record says they are now, using only the item's record: entrySector
// locates the record, clusterSize and volumeBase turn clusters into
// sectors, fileSize bounds the contents. Clusters reused since the deletion
// are read as they are. Contents claimed larger than the device they were
// found on (a damaged or hostile record: runs repeating one cluster, sparse
// runs of any length) end at the device's size, so a copy never grows past
// its source.
class NtfsItemData {
public:
    // Finds the data: resident bytes, or the runs of the first $DATA
    // attribute (following an attribute list); for an item that stands for
    // a named stream, that stream's. 0, 87 for a resident value
    // that does not fit a record, or the error of finding the runs.
    Status Open(const NtfsVolume& volume, const results::ScanItem& item);
    bool IsResident() const { return resident_; }
    std::uint64_t Size() const { return size_; }
    const RunList& Runs() const { return runs_; }

    // Up to buffer.size() bytes of the contents from an offset. Sparse runs
    // read as zeros. delivered is less than asked only where the contents
    // end, where the data ends before fileSize or the device's size is
    // reached (then 38), or where a read failed (its error, or 30 when the
    // device returned nothing).
    Status Read(std::uint64_t offset, std::span<std::uint8_t> buffer, std::size_t& delivered);

private:
    Status ReadFromRuns(std::uint64_t offset, std::span<std::uint8_t> buffer,
                        std::size_t& delivered);

    const NtfsVolume* volume_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t largestSize_ = 0;  // size_, or the device's size when smaller
    std::uint64_t clusterBytes_ = 0;
    std::uint64_t volumeBase_ = 0;
    bool resident_ = false;
    std::vector<std::uint8_t> residentData_;
    RunList runs_;
    std::vector<std::uint8_t> sectorBuffer_;
};

// Opens a found item's contents for the engines' copies, read in order
// from their start; contents held in the record come in one piece.
Status OpenItemContents(const NtfsVolume& volume, const results::ScanItem& item,
                        engine::StoreBackedEngine::ItemReader& reader);

}  // namespace korvane::ntfs
