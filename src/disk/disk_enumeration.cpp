/*
 * Builds, per disk, the areas a user can scan: the volumes the VolumeDiscovery reports,
 * unpartitioned stretches between and after them, and a whole-disk record for each disk with no
 * offered volume. Refresh runs fixed steps: collect volumes with byte positions, sort, convert to
 * sectors while finding gaps, sort again, number. disks_ is ordered by disk number, and ListAll
 * and NextPartition follow that order. Disks whose shape cannot be queried are kept in unreadable_
 * with their status.
 */
#include "disk/disk_enumeration.h"

#include <algorithm>
#include <strings.h>

namespace korvane::disk {
namespace {

// Without a geometry a disk is taken to have the classic 255 heads of 63
// sectors and 512-byte sectors.
constexpr std::uint64_t kDefaultSectorsPerTrack = 63;
// 16065 sectors: a gap has to be longer than this to be offered.
constexpr std::uint64_t kDefaultSectorsPerCylinder = 255 * 63;
constexpr std::uint32_t kDefaultBytesPerSector = 512;

struct DiskLayout {
    std::uint64_t sectorsPerTrack = kDefaultSectorsPerTrack;
    std::uint64_t sectorsPerCylinder = kDefaultSectorsPerCylinder;
    std::uint32_t bytesPerSector = kDefaultBytesPerSector;
    std::uint64_t diskSectors = 0;
};

// Stops at UINT64_MAX, so a volume whose length runs past the top moves the cursor to the maximum
// instead of wrapping round to a small value.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

DiskLayout LayoutOf(const DiskShape& shape) {
    const platform::DriveGeometry& geometry = shape.geometry;
    DiskLayout layout;
    // The geometry's track and cylinder figures replace the defaults as given; only a zero sector
    // size keeps 512.
    layout.sectorsPerTrack = geometry.sectorsPerTrack;
    layout.sectorsPerCylinder = std::uint64_t{geometry.tracksPerCylinder} * geometry.sectorsPerTrack;
    if (geometry.bytesPerSector != 0) layout.bytesPerSector = geometry.bytesPerSector;
    // The length when the disk tells it, so that the last partial cylinder
    // is not lost; the geometry's cylinders otherwise.
    layout.diskSectors = shape.lengthBytes != 0
                             ? shape.lengthBytes / layout.bytesPerSector
                             : static_cast<std::uint64_t>(std::max<std::int64_t>(geometry.cylinders, 0)) *
                                   layout.sectorsPerCylinder;
    // Example: a 1,000,204,886,016-byte disk with 512-byte sectors has 1,953,525,168 sectors.
    return layout;
}

// Matches are exact and case-insensitive: "fat32" maps to FAT32, but "exFAT" or "FAT16" fall back
// to the partition type byte, and a type of 0 later drops the volume.
std::uint8_t FsCodeOf(const std::string& fsName, std::uint8_t partitionType) {
    if (::strcasecmp(fsName.c_str(), "NTFS") == 0) return kFsCodeNtfs;
    if (::strcasecmp(fsName.c_str(), "FAT32") == 0) return kFsCodeFat32;
    if (::strcasecmp(fsName.c_str(), "FAT") == 0) return kFsCodeFat;
    return partitionType;
}

PartitionRecord RecordOf(const platform::VolumeEntry& volume) {
    PartitionRecord record;
    record.fsCode = FsCodeOf(volume.identity.fileSystem, volume.partitionType);
    record.diskNumber = static_cast<std::int32_t>(volume.diskNumber);
    record.partitionNumber = static_cast<std::int32_t>(volume.partitionNumber);
    // Held in bytes until the disk's sector size is known.
    record.firstSector = volume.startBytes;
    record.sectorCount = volume.lengthBytes;
    if (volume.mountedSpace) {
        record.totalBytes = volume.mountedSpace->totalBytes;
        // free is clamped to total so that usedBytes cannot wrap below zero.
        record.freeBytes = std::min(volume.mountedSpace->freeBytes, record.totalBytes);
    } else {
        // An unmounted volume counts as wholly used.
        record.totalBytes = volume.lengthBytes;
        record.freeBytes = 0;
    }
    record.usedBytes = record.totalBytes - record.freeBytes;
    record.fsName = volume.identity.fileSystem;
    record.volumePath = volume.devicePath;
    record.label = volume.identity.label;
    return record;
}

PartitionRecord FreeStretch(RecordKind kind, std::int32_t diskNumber, std::uint64_t firstSector,
                            std::uint64_t sectorCount, std::uint32_t bytesPerSector) {
    PartitionRecord record;
    record.kind = kind;
    record.diskNumber = diskNumber;
    record.partitionNumber = 0;
    record.firstSector = firstSector;
    record.sectorCount = sectorCount;
    // A stretch is all free: for example, 19937 sectors of 512 bytes give 10,207,744 total and
    // free bytes.
    record.totalBytes = record.freeBytes = sectorCount * bytesPerSector;
    return record;
}

}  // namespace

DiskEnumeration::DiskEnumeration(std::unique_ptr<VolumeDiscovery> discovery)
    : discovery_(std::move(discovery)) {}

bool DiskEnumeration::Refresh() {
    Clear();
    // On failure disks_ stays empty, as Clear left it.
    if (!CollectVolumes()) return false;
    // Volumes are still positioned in bytes here; the order is the same.
    SortByFirstSector();
    AddGapsAndDisks();
    // Gaps were appended at each disk's end, so this sort places them among the partitions; stable
    // sorting keeps equal starts in insertion order.
    SortByFirstSector();
    NumberRecords();
    return true;
}

void DiskEnumeration::ListAll(std::vector<PartitionRecord>& list) const {
    list.clear();
    for (const auto& [diskNumber, records] : disks_) {
        list.insert(list.end(), records.begin(), records.end());
    }
}

bool DiskEnumeration::NextPartition(PartitionRecord& record) {
    // lower_bound resumes at the cursor's disk, or the next one if that disk is gone, and a new
    // disk restarts the index. Example: disk 0 with two records and disk 2 with one yield 0/0,
    // 0/1, 2/0, then false.
    for (auto disk = disks_.lower_bound(cursor_.diskNumber); disk != disks_.end(); ++disk) {
        if (disk->first != cursor_.diskNumber) cursor_ = {disk->first, 0};
        if (cursor_.index < disk->second.size()) {
            record = disk->second[cursor_.index++];
            return true;
        }
    }
    return false;
}

bool DiskEnumeration::ListRemoved(const std::vector<PartitionRecord>& previous,
                                  std::vector<PartitionRecord>& removed) {
    const bool refreshed = Refresh();
    if (previous.empty()) return refreshed;
    std::vector<PartitionRecord> current;
    ListAll(current);
    bool lastRemoved = false;
    for (const PartitionRecord& record : previous) {
        // A record counts as present when a current one has the same disk and first sector; other
        // fields may differ. Missing records are appended to removed, which is not cleared first.
        lastRemoved = std::none_of(current.begin(), current.end(), [&](const PartitionRecord& now) {
            return now.diskNumber == record.diskNumber && now.firstSector == record.firstSector;
        });
        if (lastRemoved) removed.push_back(record);
    }
    return lastRemoved;
}

void DiskEnumeration::Clear() {
    disks_.clear();
    unreadable_.clear();
    cursor_ = {};
}

bool DiskEnumeration::CollectVolumes() {
    std::vector<platform::VolumeEntry> volumes;
    if (discovery_->ListVolumes(volumes) != platform::kSuccess) return false;
    for (const platform::VolumeEntry& volume : volumes) {
        PartitionRecord record = RecordOf(volume);
        // Volumes of other file systems on GPT disks, and MBR slots of type
        // 0, are not offered.
        if (record.fsCode == 0) continue;
        disks_[record.diskNumber].push_back(std::move(record));
    }
    return true;
}

void DiskEnumeration::AddGapsAndDisks() {
    for (auto& [diskNumber, records] : disks_) {
        DiskShape shape;
        // A disk that cannot be queried keeps the defaults, whose diskSectors of 0 rules out a gap
        // after its last volume.
        const DiskLayout layout =
            discovery_->QueryDisk(static_cast<std::uint32_t>(diskNumber), shape) == platform::kSuccess
                ? LayoutOf(shape)
                : DiskLayout{};
        std::vector<PartitionRecord> stretches;
        std::uint64_t cursor = layout.sectorsPerTrack;
        for (PartitionRecord& record : records) {
            record.firstSector /= layout.bytesPerSector;
            record.sectorCount /= layout.bytesPerSector;
            // With the defaults the cursor starts at 63: a partition at 2048 leaves 1985 sectors
            // and no gap, while one at 20000 leaves 19937 and gives a stretch from sector 63.
            if (record.firstSector > cursor && record.firstSector - cursor > layout.sectorsPerCylinder) {
                stretches.push_back(FreeStretch(RecordKind::kUnallocated, diskNumber, cursor,
                                                record.firstSector - cursor, layout.bytesPerSector));
            }
            // Overlapping or nested volumes never move the cursor back over
            // space that is in use.
            cursor = std::max(cursor, SaturatingAdd(record.firstSector, record.sectorCount));
        }
        if (layout.diskSectors > cursor && layout.diskSectors - cursor > layout.sectorsPerCylinder) {
            stretches.push_back(FreeStretch(RecordKind::kUnallocated, diskNumber, cursor,
                                            layout.diskSectors - cursor, layout.bytesPerSector));
        }
        // Appended after the loop, because inserting into records while walking it would
        // invalidate the loop.
        records.insert(records.end(), stretches.begin(), stretches.end());
    }

    const std::uint32_t diskCount = discovery_->DiskCount();
    for (std::uint32_t number = 0; number < diskCount; ++number) {
        const auto key = static_cast<std::int32_t>(number);
        if (disks_.contains(key)) continue;
        DiskShape shape;
        if (const Status status = discovery_->QueryDisk(number, shape); status != platform::kSuccess) {
            unreadable_.push_back({number, status});
            continue;
        }
        const DiskLayout layout = LayoutOf(shape);
        // A disk that reports no sectors is not listed.
        if (layout.diskSectors == 0) continue;
        disks_[key].push_back(FreeStretch(RecordKind::kWholeDisk, key, 0, layout.diskSectors,
                                          layout.bytesPerSector));
    }
}

void DiskEnumeration::SortByFirstSector() {
    for (auto& [diskNumber, records] : disks_) {
        std::stable_sort(records.begin(), records.end(),
                         [](const PartitionRecord& a, const PartitionRecord& b) {
                             return a.firstSector < b.firstSector;
                         });
    }
}

void DiskEnumeration::NumberRecords() {
    std::uint16_t counter = 1;
    for (auto& [diskNumber, records] : disks_) {
        for (PartitionRecord& record : records) {
            // The counter advances for every record on every disk, lettered or not. For example,
            // unlettered A, lettered B on disk 0 and unlettered C on disk 1 give A the value 1 and
            // C the value 3.
            if (record.letter == kNoLetter) record.letter = counter;
            ++counter;
        }
    }
}

}  // namespace korvane::disk
