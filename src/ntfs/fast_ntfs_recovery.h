#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "disk/sector_device.h"
#include "engine/store_backed_engine.h"
#include "ntfs/mft_record_facts.h"
#include "ntfs/ntfs_volume.h"
#include "ntfs/parent_levels.h"
#include "results/scan_result_store.h"

namespace korvane::ntfs {

using engine::ScanItem;

// The deleted-file scan of NTFS volumes. Its scan reads the whole MFT once,
// in 1 MiB chunks along the MFT's own runs, and records every deleted file;
// a second pass records the folders those files lived in (deleted or not)
// up to the root, so that the files show in their old folder tree. Folders
// whose records are gone become lost folders in the root. It also maps the
// volume's free clusters for the deep scan, and reads found files back.
class CFastNtfsRecovery : public engine::StoreBackedEngine {
public:
    CFastNtfsRecovery();
    ~CFastNtfsRecovery() override;

    Status OpenImage(const std::string& imagePath, std::uint16_t volumeTag) override;
    Status OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                      std::uint64_t sectorCount, std::uint16_t volumeTag) override;
    Status Scan(const std::string& resumeStoreName) override;
    Status NextFreeExtent(std::uint64_t& position, std::uint64_t& length) override;
    // Sectors its reads went past unread, in the scan and in recoveries
    // since (their zeros stand in the results).
    std::uint64_t UnreadableSectors() override { return device_.unreadable->Count(); }
    void CountUnreadableIn(const std::shared_ptr<disk::UnreadableSectors>& sectors) override {
        disk::ShareUnreadable(device_, sectors);
    }
    std::uint64_t OwnUnreadableSectors() override { return device_.ownUnreadable->Count(); }
    Status BuildUsageMap() override;

    // The volume as opened, for tests and the formatted-volume engine.
    const NtfsVolume& Volume() const { return volume_; }

protected:
    std::uint32_t RootFolderId() const override { return kRootFolderRecord; }
    Status OpenItemData(const ScanItem& item, ItemReader& reader) override;

private:
    enum class Pass { kFiles, kFolders };

    // Whether pass 1 lists a record of these flags: a deleted file's, and
    // with live files listed a file's in use.
    bool IsListedFile(std::uint16_t flags) const;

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
    // An item of the record read at this sector, its record's own fields
    // left to fill.
    ScanItem ItemReadAt(std::uint64_t sector) const;
    void RecordItem(const MftRecordFacts& facts, std::span<const std::uint8_t> record,
                    std::uint64_t sector, Pass pass);
    // A deleted record without $FILE_NAME that still holds data: a file in
    // the root named after its record.
    void RecordNamelessFile(std::uint32_t number, std::span<const std::uint8_t> record,
                            std::uint64_t sector);
    // The file's named streams, beside it under its parent.
    void RecordStreams(const ScanItem& file, const std::string& fileName,
                       std::span<const std::uint8_t> record, std::uint32_t parent,
                       std::uint32_t level);
    void CreateLostFolder(std::uint32_t number);
    std::uint32_t ResolveParentLevel(std::uint32_t parent);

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
    ParentLevels parentLevels_;
    int secondsLeft_ = -1;
    std::uint64_t lastEstimateTick_ = 0;

    std::vector<std::uint8_t> usageMap_;
};

}  // namespace korvane::ntfs
