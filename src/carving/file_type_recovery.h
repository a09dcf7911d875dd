#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk/sector_device.h"
#include "engine/file_recovery_parse.h"
#include "engine/preview_extraction.h"
#include "results/scan_result_store.h"
#include "signatures/carve_context.h"

namespace korvane::carving {

using engine::FileProgressCallback;
using engine::ListProgressCallback;
using engine::PreviewProgressCallback;
using engine::RecoveryTarget;
using engine::ScanItem;
using engine::ScanProgressCallback;
using platform::Status;

// The carving engine: finds files by their content alone, through the
// recognisers of signatures/. It lives inside the deep scan, which hands it
// every sector that is neither an NTFS file record nor a FAT directory
// sector (ExamineSector); it never scans on its own. Every carved file is
// one run of consecutive sectors from entrySector, recorded under the root
// key 0 of its store.
class CFileTypeRecovery : public engine::IFileRecoveryParse {
public:
    CFileTypeRecovery() = default;
    ~CFileTypeRecovery() override = default;

    // Bind the engine to an image (512-byte sectors) or a whole disk, and
    // start a new store named "File_Type_<first sector>_<local time>".
    Status OpenImage(const std::string& imagePath, std::uint16_t volumeTag) override;
    Status OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                      std::uint64_t sectorCount, std::uint16_t volumeTag) override;
    // The deep scan's own start: the device, the sector size and the store
    // (created, or reopened under the name of a scan being resumed).
    Status InitializeForDeepScan(std::int32_t sectorSize, std::uint32_t diskNumber,
                                 const std::string& storeName, std::uint16_t volumeTag);
    Status InitializeForDeepScan(std::int32_t sectorSize, const std::string& imagePath,
                                 const std::string& storeName, std::uint16_t volumeTag);
    // The known transport streams are forgotten when a deep scan starts.
    void StartDeepScan() { context_.tsRanges.Clear(); }

    Status SetCallbacks(ScanProgressCallback scanCallback, FileProgressCallback fileCallback,
                        void* context, int weight) override;

    // One sector of the sweep. 0 when a file starting there was recorded:
    // filesFound grows by one and skip says how many sectors the sweep
    // moves on. 87 when nothing was recorded (skip untouched);
    // RECOVERY_CANCELLED when the progress callback stopped the measuring.
    Status ExamineSector(std::int32_t sectorSize, const std::uint8_t* sectorBytes,
                         std::uint64_t sectorNumber, std::uint64_t sectorsDone,
                         std::uint64_t sectorsTotal, std::int32_t secondsLeft,
                         disk::SectorDevice& device, std::uint64_t& skip,
                         std::uint64_t& filesFound);

    // The root (no folder, level 0) lists every carved file; nothing else
    // has children.
    Status ListChildren(const ScanItem* folder, std::uint32_t level,
                        std::vector<ScanItem>& children) override;
    Status CountFiles(const ScanItem* folder, std::uint32_t level, std::uint32_t& count) override;
    std::uint64_t GetItemCount() override;
    Status FlushResults() override;
    // Those of the copies: the sweep reads through a device of its own.
    std::uint64_t UnreadableSectors() override { return device_.unreadable->Count(); }
    void CountUnreadableIn(const std::shared_ptr<disk::UnreadableSectors>& sectors) override {
        disk::ShareUnreadable(device_, sectors);
    }
    std::uint64_t OwnUnreadableSectors() override { return device_.ownUnreadable->Count(); }
    // Copies the carved run into the destination file, its folder created
    // where missing; unreadable sectors of it are written as zeros.
    Status RecoverItem(const ScanItem* item, const RecoveryTarget& target,
                       int levelBase) override;
    Status SetListCallback(ListProgressCallback callback, void* context) override;
    Status ListByType(const std::string& filter, std::vector<ScanItem>& items) override;
    Status ExtractPreview(const ScanItem* item, std::string& path, std::uint8_t* memory,
                          std::uint32_t& byteCount, PreviewProgressCallback callback,
                          void* context) override;

private:
    Status OpenNewStore(std::uint64_t firstSector);
    Status OpenStore(const std::string& name);
    // Reads the carved run of an item from the device.
    engine::ContentReader RunReader(const ScanItem& item);

    disk::SectorDevice device_;
    std::uint32_t sectorSize_ = disk::kImageSectorSize;
    std::uint16_t volumeTag_ = 0;
    std::unique_ptr<results::CScanResultStore> store_;
    signatures::CarveContext context_;
    FileProgressCallback fileCallback_ = nullptr;
    void* callbackContext_ = nullptr;
};

}  // namespace korvane::carving
