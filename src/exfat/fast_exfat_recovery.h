#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "disk/sector_device.h"
#include "engine/volume_device_engine.h"
#include "exfat/exfat_boot_region.h"
#include "exfat/exfat_entry_set.h"
#include "exfat/exfat_table.h"
#include "exfat/upcase_table.h"

namespace korvane::exfat {

using engine::ScanItem;
using platform::Status;

// The deleted-file scan of exFAT volumes. Its scan walks the directory
// tree from the root, breadth first, reading only directory clusters, and
// records every deleted file, every file inside a deleted folder, and the
// folders that lead to them, so that the files show in their old folder
// tree. It maps the volume's free clusters from its allocation bitmap for
// the deep scan, and reads found files back along their cluster chains.
class CFastExFatRecovery : public engine::VolumeDeviceEngine {
public:
    CFastExFatRecovery();
    ~CFastExFatRecovery() override;

    Status Scan(const std::string& resumeStoreName) override;
    // Positions and lengths count the volume's own sectors.
    Status NextFreeExtent(std::uint64_t& position, std::uint64_t& length) override;
    Status BuildUsageMap() override;

    const ExFatGeometry& Geometry() const { return geometry_; }

protected:
    Status OpenOnDevice(std::uint64_t bootOffset, std::uint64_t firstSector,
                        std::uint64_t sectorCount, std::uint32_t deviceSectorSize,
                        std::uint16_t volumeTag) override;
    std::uint32_t RootFolderId() const override { return geometry_.rootCluster; }
    Status OpenItemData(const ScanItem& item, ItemReader& reader) override;

private:
    // A folder whose entry set was seen, kept until the scan knows whether
    // a recorded file needs it.
    struct PendingFolder {
        ScanItem record;
        std::uint32_t parent = 0;  // first cluster of the folder holding its set
        std::uint32_t level = 0;   // folders between it and the root, itself included
        bool noFatChain = false;
        std::uint64_t length = 0;
    };
    // A directory's bytes and the clusters they came from.
    struct DirectoryBytes {
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint32_t> clusters;
    };

    bool ReadVolumeSectors(std::uint64_t sector, std::uint32_t count, std::uint8_t* bytes);
    // False when not even the first cluster could be read.
    bool ReadDirectory(std::uint32_t firstCluster, bool noFatChain, std::uint64_t length,
                       DirectoryBytes& directory);
    // The allocation bitmap and up-case table; false without the bitmap.
    bool LoadSystemFiles();
    bool IsClusterUsed(std::uint32_t cluster) const;
    Status ReportProgress();
    void ParseFolder(std::uint32_t cluster);
    ScanItem SetRecord(const EntrySet& set) const;
    void RecordFolder(const EntrySet& set, std::uint32_t folder, bool folderDeleted);
    // A live file (the volume still holds it) is listed as such, unchecked.
    void RecordFile(const EntrySet& set, std::uint32_t folder, std::uint64_t streamSector,
                    bool live);
    std::uint32_t ContentCheck(const EntrySet& set, const ScanItem& item);
    void MarkNeeded(std::uint32_t folder);
    void StoreNeededFolders();
    std::uint32_t LevelOf(std::uint32_t folder) const;
    // Whether the stream entry in the sector that holds a found file's
    // cluster and length says its data needs no FAT chain.
    bool ReadNoFatChain(const ScanItem& item);

    ExFatGeometry geometry_;
    ExFatTable table_;
    std::uint64_t firstSector_ = 0;
    std::uint16_t volumeTag_ = 0;
    // The volume's first sector on the device and the area's length, in the
    // volume's sectors.
    std::uint64_t volumeStart_ = 0;
    std::uint64_t areaSectors_ = 0;

    std::vector<std::uint8_t> bitmap_;  // bit n: cluster n + 2 in use
    std::optional<UpcaseTable> upcase_;
    std::deque<std::uint32_t> folderQueue_;
    std::unordered_set<std::uint32_t> visited_;
    std::map<std::uint32_t, PendingFolder> pendingFolders_;
    std::vector<std::uint32_t> neededFolders_;
    std::unordered_set<std::uint32_t> neededSet_;
    int lastStep_ = 0;
};

}  // namespace korvane::exfat
