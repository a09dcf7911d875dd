/*
 * Keeps the media list in step with the disk enumeration, and answers its system questions from
 * this machine. Refresh asks the enumeration for its records and turns them into per-disk arrivals
 * or departures. Between calls, shown_ remembers which disks the list holds and removable_ caches
 * whether each is removable. SystemMediaQueries opens raw disks for their geometry and length, and
 * decides from the effective user and groups whether every disk can be read.
 */
#include "app/media_listing.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>

#include "disk/device_queries.h"
#include "platform/raw_disk.h"

namespace korvane::app {
namespace {

// The group that owns the disk devices on Debian and its relatives.
constexpr const char* kDiskGroup = "disk";

// The effective group is checked first, then the supplementary groups. getgroups with a count of 0
// only reports how many there are, and only the entries the second call filled are searched.
bool InGroup(gid_t group) {
    if (::getegid() == group) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int filled = ::getgroups(count, groups.data());
    return filled > 0 &&
           std::find(groups.begin(), groups.begin() + filled, group) != groups.begin() + filled;
}

class SystemMediaQueries : public MediaQueries {
public:
    bool IsRemovableDisk(std::uint32_t diskNumber) override {
        return disk::IsRemovableDisk(diskNumber);
    }

    std::optional<disk::DiskShape> QueryDisk(std::uint32_t diskNumber) override {
        std::unique_ptr<platform::RawDisk> raw;
        if (platform::OpenRawDisk(diskNumber, raw) != platform::kSuccess) return std::nullopt;
        disk::DiskShape shape;
        if (raw->QueryGeometry(shape.geometry) != platform::kSuccess) return std::nullopt;
        // A length that cannot be read leaves 0 instead of failing the query; only the geometry is
        // required.
        if (raw->QueryLength(shape.lengthBytes) != platform::kSuccess) shape.lengthBytes = 0;
        return shape;
    }

    disk::DestinationFacts DestinationFacts(const SourceArea& area, std::uint32_t sectorSize,
                                            const std::string& outputPath) override {
        return disk::GatherDestinationFacts(area.diskNumber, area.firstSector, area.sectorCount,
                                            sectorSize, outputPath);
    }

    bool MayReadEveryDisk() override {
        if (::geteuid() == 0) return true;
        const struct group* disks = ::getgrnam(kDiskGroup);
        return disks != nullptr && InGroup(disks->gr_gid);
    }
};

}  // namespace

std::unique_ptr<MediaQueries> MakeSystemMediaQueries() {
    return std::make_unique<SystemMediaQueries>();
}

MediaListing::MediaListing(std::unique_ptr<disk::VolumeDiscovery> discovery,
                           std::unique_ptr<MediaQueries> queries)
    : enumeration_(std::move(discovery)), queries_(std::move(queries)) {}

MediaListing::MediaListing()
    : MediaListing(disk::MakeSystemVolumeDiscovery(), MakeSystemMediaQueries()) {}

MediaChange MediaListing::Refresh(MediaRefresh mode) {
    MediaChange change;
    if (mode == MediaRefresh::kRemove) {
        std::vector<PartitionRecord> removed;
        enumeration_.ListRemoved(lastListing_, removed);
        enumeration_.ListAll(lastListing_);
        for (const PartitionRecord& record : removed) {
            // A second vanished record of the same disk finds it already erased and is skipped, so
            // each disk departs once, and a disk that was never shown does not depart.
            if (shown_.erase(record.diskNumber) == 0) continue;
            removable_.erase(record.diskNumber);
            change.departed.push_back(record.diskNumber);
        }
        return change;
    }
    if (mode == MediaRefresh::kFull) {
        shown_.clear();
        removable_.clear();
    }
    enumeration_.Refresh();
    enumeration_.ListAll(lastListing_);
    // Disks shown before this refresh are skipped. A disk first met here gets one ArrivedDisk, and
    // its later records go to arrived.back(), which holds only while the enumeration lists a
    // disk's records together. After kFull every listed disk arrives.
    const std::set<std::int32_t> shownBefore = shown_;
    for (const PartitionRecord& record : lastListing_) {
        if (shownBefore.contains(record.diskNumber)) continue;
        if (!shown_.contains(record.diskNumber)) {
            shown_.insert(record.diskNumber);
            change.arrived.push_back({.diskNumber = record.diskNumber,
                                      .removable = IsRemovable(record.diskNumber),
                                      .records = {}});
        }
        change.arrived.back().records.push_back(record);
    }
    return change;
}

// The answer is cached per disk, false included; a negative disk number is never removable and is
// never asked of the queries.
bool MediaListing::IsRemovable(std::int32_t diskNumber) {
    const auto found = removable_.find(diskNumber);
    if (found != removable_.end()) return found->second;
    const bool removable =
        diskNumber >= 0 && queries_->IsRemovableDisk(static_cast<std::uint32_t>(diskNumber));
    removable_[diskNumber] = removable;
    return removable;
}

bool MediaListing::DisksMayBeMissing() const {
    return !enumeration_.UnreadableDisks().empty() || !queries_->MayReadEveryDisk();
}

std::string RowNameText(const PartitionRecord& record) {
    return std::to_string(record.letter) + ":\\ " + record.label;
}

std::uint64_t ImageFileBytes(const std::string& path) {
    std::uint64_t bytes = 0;
    // A failed size query reads as 0, the same as an empty file.
    return disk::GetImageFileSize(path, bytes) == platform::kSuccess ? bytes : 0;
}

}  // namespace korvane::app
