#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "disk/sector_device.h"
#include "engine/volume_device_engine.h"
#include "fat/fat_window.h"
#include "fat/long_name_accumulator.h"
#include "layout/fat_geometry.h"

namespace korvane::fat {

using engine::ScanItem;

// The deleted-file scan of FAT12, FAT16 and FAT32 volumes. Its scan walks
// the directory tree from the root, breadth first, reading only directory
// clusters, and records every deleted file, every file inside a deleted
// folder, and the folders that lead to them, so that the files show in
// their old folder tree. It also maps the volume's free clusters for the
// deep scan, and reads found files back.
class CFastFatRecovery : public engine::VolumeDeviceEngine {
public:
    CFastFatRecovery();
    ~CFastFatRecovery() override;

    Status Scan(const std::string& resumeStoreName) override;
    Status NextFreeExtent(std::uint64_t& position, std::uint64_t& length) override;
    // Sectors its reads went past unread, in the scan and in recoveries
    // since (their zeros stand in the results).
    Status BuildUsageMap() override;

    const FatGeometry& Geometry() const { return geometry_; }
    // The clock of the scan's five-second heartbeat, in milliseconds.
    void SetTickSource(std::function<std::uint64_t()> tickSource) {
        tickSource_ = std::move(tickSource);
    }

protected:
    Status OpenOnDevice(std::uint64_t bootOffset, std::uint64_t firstSector,
                        std::uint64_t sectorCount, std::uint32_t deviceSectorSize,
                        std::uint16_t volumeTag) override;
    std::uint32_t RootFolderId() const override { return geometry_.rootCluster; }
    Status OpenItemData(const ScanItem& item, ItemReader& reader) override;

private:
    // A folder whose entry was seen, kept until the scan knows whether a
    // recorded file needs it.
    struct PendingFolder {
        ScanItem record;
        std::uint32_t parent = 0;  // first cluster of the folder holding its entry
    };
    // What one folder parse knows about the folder being read.
    struct FolderContext {
        std::uint32_t current = 0;  // the folder's identity, from its "." entry
        bool parentDeleted = false;
        LongNameAccumulator longName;
    };

    Status Heartbeat();
    Status Report(int step, int secondsLeft);
    void ParseFolder(std::uint32_t cluster);
    // The free cluster where a folder whose chain is gone went on after
    // this full unit: the guessed next cluster or one of the clusters just
    // past its last files' data, the first that holds entries (and no other
    // folder's start); the guess when none does.
    std::uint32_t FindLostContinuation(std::uint32_t guess, std::span<const std::uint8_t> unit,
                                       const std::unordered_set<std::uint32_t>& chain);
    // False when the folder ends at this entry.
    bool ParseEntry(std::span<const std::uint8_t> entry, std::uint64_t sector,
                    FolderContext& folder);
    void RecordFolder(std::span<const std::uint8_t> entry, const std::string& name,
                      const FolderContext& folder);
    // A live file (the volume still holds it) is listed as such, unchecked.
    void RecordFile(std::span<const std::uint8_t> entry, const std::string& name,
                    std::uint64_t sector, const FolderContext& folder, bool live);
    ScanItem EntryRecord(std::span<const std::uint8_t> entry, const std::string& name,
                         bool isFolder) const;
    void MarkNeeded(std::uint32_t folder);
    void StoreNeededFolders();
    std::uint32_t FolderLevel(std::uint32_t cluster);
    // The first high word h (0 to 256) for which the first sector of cluster
    // h << 16 | low matches; 0 when none does.
    std::uint32_t ProbeHighWord(
        std::uint16_t lowWord,
        const std::function<bool(std::span<const std::uint8_t>, std::uint64_t)>& matches);
    std::uint32_t FindFolderHighWord(std::uint16_t lowWord);
    std::uint32_t FindFileHighWord(const std::string& name, std::uint16_t lowWord);
    std::uint32_t ContentCheck(const ScanItem& item);
    // False past the volume's area; sectors that do not read come as zeros,
    // their places in badSectors when it is given.
    bool ReadVolumeSectors(std::uint64_t sector, std::uint32_t count,
                           std::vector<std::uint8_t>& bytes,
                           std::vector<std::uint32_t>* badSectors = nullptr);

    FatGeometry geometry_;
    FatWindow window_;
    std::uint64_t firstSector_ = 0;
    std::uint64_t sectorCount_ = 0;
    std::uint16_t volumeTag_ = 0;
    // The area's length and end in the volume's own sectors.
    std::uint64_t areaSectors_ = 0;
    std::uint64_t areaEnd_ = 0;

    std::deque<std::uint32_t> folderQueue_;
    std::unordered_set<std::uint32_t> visited_;
    std::map<std::uint32_t, PendingFolder> pendingFolders_;
    std::vector<std::uint32_t> neededFolders_;
    std::unordered_set<std::uint32_t> neededSet_;
    std::unordered_map<std::uint32_t, std::uint32_t> levels_;

    std::function<std::uint64_t()> tickSource_;
    std::uint64_t lastReportTick_ = 0;
    int heartbeatStep_ = 1;
    int secondsLeft_ = 100;
    int deepScanStep_ = 20;

    std::vector<std::uint8_t> usageMap_;
};

}  // namespace korvane::fat
