#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "carving/file_type_recovery.h"
#include "deep/partitioned_quick_scan.h"
#include "disk/sector_device.h"
#include "engine/file_recovery_parse.h"
#include "engine/resumable_scan.h"
#include "fat/professional_fat_recovery.h"
#include "ntfs/professional_ntfs_recovery.h"
#include "results/scan_log.h"

namespace korvane::deep {

using engine::IFileRecoveryParse;
using engine::RecoveryTarget;
using engine::ScanItem;
using engine::Status;

// Makes the quick engine of an area (the one that reads the file system's
// own records), or none when no file system there is understood.
struct QuickEngineMakers {
    std::function<std::unique_ptr<IFileRecoveryParse>(const std::string& imagePath,
                                                      std::uint16_t volumeTag)>
        forImage;
    std::function<std::unique_ptr<IFileRecoveryParse>(
        std::uint32_t diskNumber, std::uint64_t firstSector, std::uint64_t sectorCount,
        std::uint16_t volumeTag)>
        forVolume;
    // The quick phase of a whole-disk image: its partitions, each read by
    // its own quick engine; none for an image without a partition table.
    std::function<std::unique_ptr<PartitionedQuickScan>(const std::string& imagePath,
                                                        std::uint16_t volumeTag)>
        forDiskImage;
};

// The deep scan: what the file system still lists (the quick engine), then
// every free sector of the area read once and handed to exactly one of the
// formatted NTFS, formatted FAT and carving engines. Each engine keeps its
// finds in its own store; listings merge them. Its position is kept in the
// scan log's catalogue, so a stopped scan continues where it stopped the
// next time the same area is opened.
//
// Its stores and its saved position live in the scan log it is given.
class CProfessionalRecovery : public IFileRecoveryParse, public engine::IResumableScan {
public:
    // The share of the progress bar the quick phase and the sweep take.
    static constexpr int kQuickWeight = 9;
    static constexpr int kSweepWeight = 90;
    // How often a running sweep saves its position with its stores, so that
    // a kill, a crash or a power loss costs at most this much work.
    static constexpr std::uint64_t kSaveIntervalMs = 30000;

    explicit CProfessionalRecovery(results::CScanLog& scanLog, QuickEngineMakers makers = {});
    ~CProfessionalRecovery() override;

    // An image is swept in the sector size its boot sector declares, a
    // whole-disk image in its partition table's (512 without either); its
    // saved scan is found by its full path and last-write
    // time. Result: the formatted NTFS engine's, or the error of opening the
    // image.
    Status OpenImage(const std::string& imagePath, std::uint16_t volumeTag) override;
    // A disk's sector range, in the disk's sector size.
    Status OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                      std::uint64_t sectorCount, std::uint16_t volumeTag) override;
    Status SetCallbacks(engine::ScanProgressCallback scanCallback,
                        engine::FileProgressCallback fileCallback, void* context,
                        int weight) override;
    // The whole run; continues a saved scan when ResumeAvailable(). The
    // progress callback's non-zero answer stops it and becomes the result.
    Status Scan(const std::string& resumeStoreName) override;

    Status ListChildren(const ScanItem* folder, std::uint32_t level,
                        std::vector<ScanItem>& children) override;
    Status CountFiles(const ScanItem* folder, std::uint32_t level, std::uint32_t& count) override;
    std::uint64_t GetItemCount() override;
    // The distinct sectors of the area that the sweep and the engines it
    // hands records and recoveries to met unreadable, each once.
    std::uint64_t UnreadableSectors() override;
    // The sweep and every engine count in the set given.
    void CountUnreadableIn(const std::shared_ptr<disk::UnreadableSectors>& sectors) override;
    std::uint64_t OwnUnreadableSectors() override;
    // The formatted engines' (the sweep's bounds).
    engine::ScanShortfall Shortfall() override;
    Status ComposePath(const ScanItem* item, std::string& path, std::size_t capacity) override;
    Status RecoverItem(const ScanItem* item, const RecoveryTarget& target,
                       int levelBase) override;
    Status SetListCallback(engine::ListProgressCallback callback, void* context) override;
    // Every engine's files, each once: see ListedFileStarts.
    Status ListByType(const std::string& filter, std::vector<ScanItem>& items) override;
    Status ExtractPreview(const ScanItem* item, std::string& path, std::uint8_t* memory,
                          std::uint32_t& byteCount, engine::PreviewProgressCallback callback,
                          void* context) override;

    bool ResumeAvailable() const override { return resumeAvailable_; }
    const results::ScanLogEntry& SavedScan() const override { return savedScan_; }
    void DiscardSavedScan() override;

    std::uint32_t SectorSize() const { return sectorSize_; }
    bool HasQuickEngine() const { return quick_ != nullptr; }
    // Another period between saves (0: at every report), for tests.
    void SetSaveInterval(std::uint64_t milliseconds) { saveIntervalMs_ = milliseconds; }

private:
    struct Region {
        std::uint64_t start = 0;
        std::uint64_t length = 0;
    };
    // Where the sweep is, relative to the area's first sector.
    struct SweepPosition {
        Region region;
        std::uint64_t position = 0;
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        // The absolute sector after the last carved file.
        std::uint64_t carvedEnd = 0;
    };

    // Another handle on the image or disk the sweep reads, counted in its
    // sector size: the reader thread reads through its own.
    Status OpenSweepDevice(disk::SectorDevice& device) const;
    // Creates or reopens the three sweeping engines' stores in the scan
    // folder.
    Status PrepareSweep(bool resuming, const std::string& scanFolder);
    SweepPosition FirstPosition(bool resuming, bool freeRunsOnly);
    Region NextFreeRun(std::uint64_t from);
    // Reads and routes the sectors; the callback's non-zero answer or 0.
    Status Sweep(SweepPosition& at, bool freeRunsOnly);
    // A finished scan keeps the count of the files its listing shows, each
    // once; a running one the items its engines found so far.
    void SaveState(const SweepPosition& at, const std::string& scanFolder, bool finished = false);
    std::uint64_t ListedFileCount();
    // Makes every device and engine count in unreadable_.
    void ShareUnreadable();
    // The quick (may be null), formatted FAT, formatted NTFS and carving
    // engines, in the order the root listing appends them.
    std::array<IFileRecoveryParse*, 4> Engines();
    // The engine that made an item, none for an unknown kind.
    IFileRecoveryParse* EngineOf(const ScanItem& item);

    results::CScanLog& scanLog_;
    QuickEngineMakers makers_;
    std::unique_ptr<IFileRecoveryParse> quick_;
    fat::CProfessionalFatRecovery fat_;
    ntfs::CProfessionalNtfsRecovery ntfs_;
    carving::CFileTypeRecovery carving_;

    bool isImage_ = false;
    std::uint32_t diskNumber_ = 0;
    std::uint64_t firstSector_ = 0;
    std::uint64_t sectorCount_ = 0;
    std::uint16_t volumeTag_ = 0;
    std::string imagePath_;
    // The partitions of a whole-disk image: the formatted FAT engine takes
    // the layout of each one's boot sector.
    std::vector<ntfs::SectorRange> partitions_;
    std::uint32_t sectorSize_ = disk::kImageSectorSize;
    // The sector size the quick engine counts free runs in (its boot
    // sector's); free runs are used only when it is the sweep's.
    std::uint32_t quickSectorSize_ = 0;
    disk::SectorDevice device_;

    engine::ScanProgressCallback scanCallback_ = nullptr;
    engine::FileProgressCallback fileCallback_ = nullptr;
    void* callbackContext_ = nullptr;

    std::uint64_t saveIntervalMs_ = kSaveIntervalMs;

    bool resumeAvailable_ = false;
    // The saved sweep's end of its last carved file, read with its position.
    std::uint64_t savedCarvedEnd_ = 0;
    // Shared by every reader of the area, counted in its sectors.
    std::shared_ptr<disk::UnreadableSectors> unreadable_;
    results::ScanLogEntry savedScan_;
};

}  // namespace korvane::deep
