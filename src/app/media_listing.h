#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/source_area.h"
#include "disk/disk_enumeration.h"
#include "disk/image_destination.h"
#include "disk/partition_record.h"

namespace korvane::app {

using disk::PartitionRecord;

// What the media list asks of the system besides the volumes: kept apart so
// that tests can describe any machine.
class MediaQueries {
public:
    virtual ~MediaQueries() = default;
    virtual bool IsRemovableDisk(std::uint32_t diskNumber) = 0;
    // The disk's geometry and length; nothing when it cannot be opened.
    virtual std::optional<disk::DiskShape> QueryDisk(std::uint32_t diskNumber) = 0;
    // What the destination checks of an image look at.
    virtual disk::DestinationFacts DestinationFacts(const SourceArea& area,
                                                    std::uint32_t sectorSize,
                                                    const std::string& outputPath) = 0;
    // True when this user may open every disk: root, or a member of the
    // group that owns the disk devices.
    virtual bool MayReadEveryDisk() = 0;
};

// The queries answered by this machine.
std::unique_ptr<MediaQueries> MakeSystemMediaQueries();

enum class MediaRefresh { kFull, kAdd, kRemove };

// The records of one disk that a refresh brings in.
struct ArrivedDisk {
    std::int32_t diskNumber = -1;
    bool removable = false;
    std::vector<PartitionRecord> records;  // in enumeration order
};

// What a refresh changes in the list: disks that come in with their
// records, and disks that leave with all their rows (a disk leaves whole
// even when only one of its partitions disappeared, so that what stays on
// the list is always what the last listing says of that disk).
struct MediaChange {
    std::vector<ArrivedDisk> arrived;
    std::vector<std::int32_t> departed;
};

// The disks and partitions of the media list, kept current as media come
// and go: the last listing of the disk enumeration and the disks shown.
class MediaListing {
public:
    MediaListing(std::unique_ptr<disk::VolumeDiscovery> discovery,
                 std::unique_ptr<MediaQueries> queries);
    // This machine's disks.
    MediaListing();

    // Full forgets every disk shown and lists them all again; Add lists the
    // disks not shown yet; Remove lets go of the disks of records that no
    // longer exist (same disk, same first sector).
    MediaChange Refresh(MediaRefresh mode);
    const std::vector<PartitionRecord>& LastListing() const { return lastListing_; }
    bool IsShown(std::int32_t diskNumber) const { return shown_.contains(diskNumber); }
    bool IsRemovable(std::int32_t diskNumber);

    // True when disks may be missing from the list for want of rights:
    // this user cannot open every disk, or some disk could not be read.
    bool DisksMayBeMissing() const;

    MediaQueries& Queries() { return *queries_; }

private:
    disk::DiskEnumeration enumeration_;
    std::unique_ptr<MediaQueries> queries_;
    std::vector<PartitionRecord> lastListing_;
    std::set<std::int32_t> shown_;
    std::map<std::int32_t, bool> removable_;
};

// The name of a row: the running number, a colon, a backslash, a space and
// the label ("1:\ DATA"). Volumes here have no drive letters, so every
// record carries its running number.
std::string RowNameText(const PartitionRecord& record);

// The size of an image file; 0 when it cannot be opened.
std::uint64_t ImageFileBytes(const std::string& path);

}  // namespace korvane::app
