#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "disk/sector_device.h"
#include "engine/file_recovery_parse.h"
#include "engine/walk_buffer.h"
#include "ntfs/mft_record_facts.h"
#include "ntfs/ntfs_volume.h"
#include "results/scan_result_store.h"

namespace korvane::ntfs {

using engine::ScanItem;

// The deleted-file scan of NTFS volumes. Its scan reads the whole MFT once,
// in 1 MiB chunks along the MFT's own runs, and records every deleted file;
// a second pass records the folders those files lived in (deleted or not)
// up to the root, so that the files show in their old folder tree. Folders
// whose records are gone become lost folders in the root. It also maps the
// volume's free clusters for the deep scan, and reads found files back.
class CFastNtfsRecovery : public engine::IFileRecoveryParse {
public:
    CFastNtfsRecovery();
    ~CFastNtfsRecovery() override;

    Status OpenImage(const std::string& imagePath, std::uint16_t volumeTag) override;
    Status OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                      std::uint64_t sectorCount, std::uint16_t volumeTag) override;
    Status SetCallbacks(engine::ScanProgressCallback scanCallback,
                        engine::FileProgressCallback fileCallback, void* context,
                        int weight) override;
    Status Scan(const std::string& resumeStoreName) override;
    Status ListChildren(const ScanItem* folder, std::uint32_t level,
                        std::vector<ScanItem>& children) override;
    Status CountFiles(const ScanItem* folder, std::uint32_t level, std::uint32_t& count) override;
    std::uint64_t GetItemCount() override;
    Status ComposePath(const ScanItem* item, std::string& path, std::size_t capacity) override;
    Status RecoverItem(const ScanItem* item, const std::string& destination,
                       int levelBase) override;
    Status NextFreeExtent(std::uint64_t& position, std::uint64_t& length) override;
    Status SetListCallback(engine::ListProgressCallback callback, void* context) override;
    Status ListByType(const std::string& filter, std::vector<ScanItem>& items) override;
    Status BuildUsageMap() override;
    Status ExtractPreview(const ScanItem* item, std::string& path, std::uint8_t* memory,
                          std::uint32_t& byteCount, engine::PreviewProgressCallback callback,
                          void* context) override;

    // The volume as opened, for tests and the formatted-volume engine.
    const NtfsVolume& Volume() const { return volume_; }

private:
    enum class Pass { kDeletedFiles, kFolders };
    struct PendingFolder {
        ScanItem folder;
        std::string path;  // of the output folder that contains it
    };

    Status OpenOnDevice(std::uint64_t bootOffset, std::uint64_t firstSector,
                        std::uint64_t sectorCount, std::uint16_t volumeTag);
    // Pass 1: every record of the MFT; stopped tells a callback's answer
    // from a read error.
    Status ScanMft(bool& stopped);
    // Pass 2: the folders collected as parents, and theirs in turn.
    void ScanFolders();
    Status ReadMftChunk(std::uint64_t sector, std::uint32_t count, std::uint32_t& sectorsRead);
    Status ReportProgress(std::uint64_t done, std::uint64_t total, std::uint64_t startTick);
    void ProcessMftRecord(std::uint32_t number, std::span<std::uint8_t> record,
                          std::uint64_t sector, Pass pass);
    void RecordItem(const MftRecordFacts& facts, std::span<const std::uint8_t> record,
                    std::uint64_t sector, Pass pass);
    void CreateLostFolder(std::uint32_t number);
    std::uint32_t ResolveParentLevel(std::uint32_t parent);
    void CollectFolder(std::uint32_t number);
    Status WriteItem(const ScanItem& item, const std::string& target);
    Status WriteFile(const ScanItem& item, const std::string& target);
    Status RecoverFolder(const ScanItem& folder, const std::string& destination, int levelBase);
    int ReportFile(int percent, Status error, const std::string& target);
    results::RelationKey KeyOf(const ScanItem* folder, std::uint32_t level) const;

    engine::WalkBufferLease walkBuffer_;
    disk::SectorDevice device_;
    NtfsVolume volume_;
    bool opened_ = false;
    std::uint64_t firstSector_ = 0;
    std::uint64_t sectorCount_ = 0;
    std::uint16_t volumeTag_ = 0;
    std::vector<std::uint8_t> chunk_;

    // Folders met as parents, in first-met order, without duplicates.
    std::vector<std::uint32_t> collectedFolders_;
    std::unordered_set<std::uint32_t> collectedSet_;
    std::unordered_map<std::uint32_t, std::uint32_t> parentLevels_;
    std::unique_ptr<results::CScanResultStore> store_;

    engine::ScanProgressCallback scanCallback_ = nullptr;
    engine::FileProgressCallback fileCallback_ = nullptr;
    void* callbackContext_ = nullptr;
    int weight_ = 100;
    int secondsLeft_ = -1;
    std::uint64_t lastEstimateTick_ = 0;
    engine::ListProgressCallback listCallback_ = nullptr;
    void* listContext_ = nullptr;

    std::vector<std::uint8_t> usageMap_;
    std::deque<PendingFolder> pendingFolders_;
    std::string currentFolderPath_;
};

}  // namespace korvane::ntfs
