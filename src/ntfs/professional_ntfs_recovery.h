#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "disk/sector_device.h"
#include "engine/store_backed_engine.h"
#include "ntfs/mft_placement.h"
#include "ntfs/mft_record_facts.h"
#include "ntfs/ntfs_volume.h"
#include "ntfs/parent_levels.h"
#include "platform/block_reader.h"

namespace korvane::ntfs {

using engine::ListProgressCallback;
using engine::ScanItem;

// Recovers NTFS files from an area whose file system was reformatted or
// damaged, where the volume's own boot sector and MFT can no longer be
// trusted. It never scans by itself: the deep scan sweeps the area and
// hands it every sector that holds a plausible FILE record. Every record
// counts, in use or not; cluster size and volume position are worked out
// from the records themselves; and an MFT met anywhere (a record 0 named
// "$MFT") is remembered, so that later records can be placed inside it.
// After the sweep the folders the found files need are read and recorded.
// Sectors first to first + count - 1.
struct SectorRange {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

class CProfessionalNtfsRecovery : public engine::StoreBackedEngine {
public:
    // A hostile area (records naming ever new parents) must not make the
    // sweep keep unbounded state: at most this many folders are read in
    // the folder pass; files in further ones are listed by type only.
    static constexpr std::size_t kMaximumFolders = 262144;
    // The folders of a volume other than the one at the area's start take
    // fsIds from here on, one for each volume's record number: two volumes
    // met in one area keep their folder trees apart. No MFT holds this
    // many records.
    static constexpr std::uint32_t kOtherVolumeFolderIds = 0xF0000000;

    // Which records ProcessFoundRecord is given.
    enum Pass : int { kFoundRecords = 0, kFolders = 1 };

    CProfessionalNtfsRecovery();
    ~CProfessionalNtfsRecovery() override;

    Status OpenImage(const std::string& imagePath, std::uint16_t volumeTag) override;
    // An image read in the sector size the deep scan sweeps it in, whatever
    // its boot sector says.
    Status OpenImageInSectors(const std::string& imagePath, std::uint32_t sectorSize,
                              std::uint16_t volumeTag);
    // The same on any reader of an image's bytes.
    Status OpenReader(std::unique_ptr<platform::BlockReader> reader, std::uint16_t volumeTag);
    Status OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                      std::uint64_t sectorCount, std::uint16_t volumeTag) override;
    // Sectors its reads went past unread (their zeros stand in the
    // results and in recovered files).
    std::uint64_t UnreadableSectors() override { return device_.unreadable->Count(); }
    void CountUnreadableIn(const std::shared_ptr<disk::UnreadableSectors>& sectors) override {
        disk::ShareUnreadable(device_, sectors);
    }
    std::uint64_t OwnUnreadableSectors() override { return device_.ownUnreadable->Count(); }

    // Called by the deep scan before its sweep: forgets the folders met so
    // far and makes the store, fresh ("Pro_Ntfs_...") or, with a name, the
    // one of the scan being resumed.
    Status OpenFormattedStore(const std::string& resumeStoreName);
    // One FILE record candidate at an absolute sector (the record's bytes
    // from the start of the span; they are not changed). Pass 0 records
    // every record that is not a folder; pass 1 is the folder pass, where
    // number is the folder looked for (0 when unknown). 0, -1 when the
    // sector holds no FILE record, 87 for a malformed header.
    Status ProcessFoundRecord(std::span<const std::uint8_t> record, std::uint64_t sector, int pass,
                              std::uint32_t number);
    // The folder pass, after the sweep: reads and records every folder met
    // as a parent, and theirs in turn. 0, or the first read error (the
    // folders after it are still read).
    Status ResolveFolders();
    // The partitions of a whole disk swept as one area. A record no known
    // MFT places belongs to a volume that began at its partition's first
    // sector; one outside every partition cannot be placed, and its data,
    // read from clusters counted from nowhere, is not taken for its own.
    // Folders met as parents past kMaximumFolders, whose files' paths stop
    // short.
    engine::ScanShortfall Shortfall() override { return shortfall_; }
    void SetPartitions(std::vector<SectorRange> partitions) { partitions_ = std::move(partitions); }
    // Remembers the MFT whose record 0 lies at an absolute sector.
    Status RegisterMft(std::uint64_t sector);
    // The runs of the first $DATA of the record at an absolute sector, read
    // within the record: 0; -1 without a FILE record; 87 when an attribute
    // list comes first; -100 without $DATA; or the read's error.
    Status FindDataRuns(std::uint64_t sector, RunList& runs) const;

    std::uint32_t SectorsPerCluster() const { return sectorsPerCluster_; }
    const KnownMfts& Mfts() const { return knownMfts_; }
    const NtfsVolume& Volume() const { return volume_; }

protected:
    std::uint32_t RootFolderId() const override { return kRootFolderRecord; }
    results::RelationKey ListingKey(const ScanItem* folder, std::uint32_t level) const override;
    Status OpenItemData(const ScanItem& item, ItemReader& reader) override;
    Status WithoutStore() const override { return platform::kErrorInvalidParameter; }

private:
    // A folder to read in the folder pass, where its child found it.
    struct FolderLocator {
        std::uint32_t number = 0;
        MftPlacement placement;
    };

    Status OpenOnDevice(std::uint64_t firstSector, std::uint64_t sectorCount,
                        std::uint16_t volumeTag, std::uint32_t deviceSectorSize, bool isImage);
    void RecordItem(const MftRecordFacts& facts, std::span<const std::uint8_t> record,
                    std::uint64_t sector, int pass);
    void CreateLostFolder(std::uint32_t number, std::uint64_t volumeBase);
    // The fsId of folder record number of the volume starting at
    // volumeBase: the number itself for the root and for the volume at the
    // area's start.
    std::uint32_t FolderId(std::uint32_t number, std::uint64_t volumeBase);
    // Registers the MFT whose record 0 lies at the sector, when one does
    // and that sector was not looked at before.
    void LookForMftAt(std::uint64_t sector);
    // The level of a parent folder, its chain read through the MFT the
    // child's placement gives; every folder met becomes a locator.
    std::uint32_t ResolveFoundParentLevel(std::uint32_t parent, const MftPlacement& placement);
    std::optional<std::uint32_t> FolderParent(std::uint32_t folder, const MftPlacement& placement);
    std::int32_t ClusterBytes() const;
    // The partition holding a sector, none outside them all.
    std::optional<SectorRange> PartitionOf(std::uint64_t sector) const;

    disk::SectorDevice device_;
    NtfsVolume volume_;
    std::uint64_t firstSector_ = 0;
    std::uint64_t sectorCount_ = 0;
    std::uint16_t volumeTag_ = 0;
    std::uint32_t sectorsPerCluster_ = 1;
    KnownMfts knownMfts_;
    std::vector<SectorRange> partitions_;
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::uint32_t> otherVolumeFolderIds_;
    // The volume of the folder the folder pass is reading.
    std::uint64_t folderPassVolumeBase_ = 0;
    engine::ScanShortfall shortfall_;
    // Where an MFT's record 0 was looked for, so that each place is read
    // once.
    std::unordered_set<std::uint64_t> mftLookups_;

    // One per folder met as a parent, first-met order, unique by number;
    // the index of each number's locator.
    std::vector<FolderLocator> folderLocators_;
    std::unordered_map<std::uint32_t, std::size_t> locatedFolders_;
    // Levels hold for the MFT they were read through.
    ParentLevels parentLevels_;
    MftPlacement levelsPlacement_;
};

}  // namespace korvane::ntfs
