#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "disk/partition_record.h"
#include "disk/volume_discovery.h"

namespace korvane::disk {

// A disk the last refresh could not list, and why.
struct UnreadableDisk {
    std::uint32_t diskNumber = 0;
    Status status = platform::kSuccess;
};

// The list the media page and `korvane-cli disks` show: every disk's
// volumes, its unallocated stretches longer than a cylinder and, for a disk
// without volumes, the whole disk; each disk's rows by position, and every
// row numbered.
class DiskEnumeration {
public:
    explicit DiskEnumeration(
        std::unique_ptr<VolumeDiscovery> discovery = MakeSystemVolumeDiscovery());

    // Rebuilds the whole enumeration and resets the cursor; false, with an
    // empty list, when the volumes cannot be listed at all.
    bool Refresh();
    // Empties list, then appends every record: disk by disk in ascending
    // disk number, each disk's records in their order.
    void ListAll(std::vector<PartitionRecord>& list) const;
    // The next record in ListAll order; false at the end.
    bool NextPartition(PartitionRecord& record);
    // Refreshes, then appends to removed every record of previous whose disk
    // number and first sector no longer occur. True when the last record of
    // previous was appended; with an empty previous, what Refresh returned.
    bool ListRemoved(const std::vector<PartitionRecord>& previous,
                     std::vector<PartitionRecord>& removed);
    void Clear();

    // Disks without volumes whose geometry could not be read: the ones the
    // list leaves out.
    const std::vector<UnreadableDisk>& UnreadableDisks() const { return unreadable_; }

private:
    struct Cursor {
        std::int32_t diskNumber = std::numeric_limits<std::int32_t>::min();
        std::size_t index = 0;
    };

    bool CollectVolumes();
    void AddGapsAndDisks();
    void SortByFirstSector();
    void NumberRecords();

    std::unique_ptr<VolumeDiscovery> discovery_;
    std::map<std::int32_t, std::vector<PartitionRecord>> disks_;
    std::vector<UnreadableDisk> unreadable_;
    Cursor cursor_;
};

}  // namespace korvane::disk
