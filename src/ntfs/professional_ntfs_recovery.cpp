#include "ntfs/professional_ntfs_recovery.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "disk/read_fully.h"
#include "layout/file_system_recognition.h"
#include "layout/ntfs_file_record.h"
#include "ntfs/cluster_estimate.h"
#include "ntfs/found_items.h"
#include "ntfs/ntfs_item_data.h"
#include "platform/little_endian.h"
#include "platform/raw_disk.h"
#include "results/store_name.h"

namespace korvane::ntfs {
namespace {

using platform::kSuccess;

// A header whose bytes in use or first attribute lie beyond the record, or
// whose first attribute lies beyond the bytes in use, describes no record.
bool HeaderFits(std::span<const std::uint8_t> record, std::uint32_t recordSize) {
    const std::uint32_t bytesInUse = RecordBytesInUse(record);
    const std::uint16_t firstAttribute = platform::LoadLe16(record, kRecordFirstAttribute);
    return bytesInUse <= recordSize && firstAttribute <= recordSize && firstAttribute <= bytesInUse;
}

}  // namespace

CProfessionalNtfsRecovery::CProfessionalNtfsRecovery() = default;
CProfessionalNtfsRecovery::~CProfessionalNtfsRecovery() = default;

Status CProfessionalNtfsRecovery::OpenImage(const std::string& imagePath, std::uint16_t volumeTag) {
    if (const Status status = disk::OpenImageDevice(imagePath, device_); status != kSuccess) {
        return status;
    }
    return OpenOnDevice(0, device_.sectorCount, volumeTag, 512, true);
}

Status CProfessionalNtfsRecovery::OpenImageInSectors(const std::string& imagePath,
                                                     std::uint32_t sectorSize,
                                                     std::uint16_t volumeTag) {
    if (const Status status = disk::OpenImageDevice(imagePath, device_); status != kSuccess) {
        return status;
    }
    disk::CountImageSectorsIn(device_, sectorSize);
    return OpenOnDevice(0, device_.sectorCount, volumeTag, sectorSize, false);
}

Status CProfessionalNtfsRecovery::OpenReader(std::unique_ptr<platform::BlockReader> reader,
                                             std::uint16_t volumeTag) {
    if (const Status status = disk::OpenImageDevice(std::move(reader), device_);
        status != kSuccess) {
        return status;
    }
    return OpenOnDevice(0, device_.sectorCount, volumeTag, 512, true);
}

Status CProfessionalNtfsRecovery::OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                                             std::uint64_t sectorCount, std::uint16_t volumeTag) {
    std::unique_ptr<platform::RawDisk> disk;
    if (const Status status = platform::OpenRawDisk(diskNumber, disk); status != kSuccess) {
        return status;
    }
    const std::uint32_t diskSectorSize = disk::DiskSectorSize(*disk);
    if (const Status status = disk::OpenDiskDevice(device_, std::move(disk)); status != kSuccess) {
        return status;
    }
    return OpenOnDevice(firstSector, sectorCount, volumeTag, diskSectorSize, false);
}

Status CProfessionalNtfsRecovery::OpenOnDevice(std::uint64_t firstSector, std::uint64_t sectorCount,
                                               std::uint16_t volumeTag,
                                               std::uint32_t deviceSectorSize, bool isImage) {
    firstSector_ = firstSector;
    volumeTag_ = volumeTag;
    std::vector<std::uint8_t> boot(kBootSectorBytes);
    std::uint64_t bytesRead = 0;
    disk::ReadChunked(*device_.handle, firstSector * deviceSectorSize, boot.data(), boot.size(),
                      bytesRead);
    const bool bootRead = bytesRead == boot.size();
    VolumeParameters boots;
    const bool ntfsBoot = bootRead && layout::IsNtfsBootSector(boot) &&
                          ReadVolumeParameters(boot, firstSector, boots);
    // An image has no geometry: the sector size its new boot sector
    // declares is the one the reformatted volume was written with.
    std::uint32_t bytesPerSector = deviceSectorSize;
    if (isImage && ntfsBoot) bytesPerSector = boots.bytesPerSector;
    sectorCount_ = isImage ? sectorCount * deviceSectorSize / bytesPerSector : sectorCount;
    volume_.OpenRecordsOnly(device_, bytesPerSector, firstSector);
    sectorsPerCluster_ = DefaultSectorsPerCluster(sectorCount_, bytesPerSector);
    if (bootRead) {
        knownMfts_.Clear();
        mftLookups_.clear();
        if (ntfsBoot) RegisterMft(boots.mftStartSector);
    }
    return kSuccess;
}

Status CProfessionalNtfsRecovery::OpenFormattedStore(const std::string& resumeStoreName) {
    folderLocators_.clear();
    locatedFolders_.clear();
    otherVolumeFolderIds_.clear();
    parentLevels_.Clear();
    shortfall_ = {};
    return OpenScanStore(resumeStoreName, firstSector_, results::kFormattedNtfsStorePrefix);
}

Status CProfessionalNtfsRecovery::FindDataRuns(std::uint64_t sector, RunList& runs) const {
    if (!volume_.IsOpen()) return platform::kErrorInvalidHandle;
    return volume_.FindAttributeRuns(sector, kAttributeData, runs);
}

Status CProfessionalNtfsRecovery::RegisterMft(std::uint64_t sector) {
    RunList runs;
    if (const Status status = FindDataRuns(sector, runs); status != kSuccess) return status;
    // The MFT's own record tells its volume's cluster size.
    RecordBuffer record;
    volume_.ReadRecordAt(sector, record);
    const std::span<std::uint8_t> bytes = std::span(record).first(volume_.Parameters().recordSize);
    ApplyFixups(bytes, volume_.Parameters().recordSize);
    knownMfts_.Add(
        {sector, std::move(runs),
         EstimateSectorsPerCluster(bytes, volume_.Parameters().bytesPerSector).value_or(0)});
    return kSuccess;
}

std::int32_t CProfessionalNtfsRecovery::ClusterBytes() const {
    return static_cast<std::int32_t>(volume_.Parameters().bytesPerSector * sectorsPerCluster_);
}

Status CProfessionalNtfsRecovery::ProcessFoundRecord(std::span<const std::uint8_t> record,
                                                     std::uint64_t sector, int pass,
                                                     std::uint32_t number) {
    if (!store_ || !volume_.IsOpen()) return platform::kErrorInvalidHandle;
    if (pass != kFoundRecords && pass != kFolders) return platform::kErrorInvalidParameter;
    const std::uint32_t recordSize = volume_.Parameters().recordSize;
    // The caller's bytes stay as they are: the fixups go into a copy.
    RecordBuffer buffer{};
    std::memcpy(buffer.data(), record.data(), std::min<std::size_t>(record.size(), recordSize));
    const std::span<std::uint8_t> bytes = std::span(buffer).first(recordSize);

    const bool folder = (RecordFlags(bytes) & kRecordFlagDirectory) != 0;
    if (pass == kFoundRecords && folder) return kSuccess;
    // In the folder pass a sector that holds no usable record of the folder
    // looked for makes it a lost folder, so that its files stay reachable.
    const bool folderPass = pass == kFolders;
    if (!IsFileRecord(bytes)) {
        if (folderPass) CreateLostFolder(number, folderPassVolumeBase_);
        return kNotFileRecord;
    }
    ApplyFixups(bytes, recordSize);
    const std::uint32_t ownNumber = RecordNumber(bytes);
    const std::uint32_t lostNumber = number != 0 ? number : ownNumber;
    if (!HeaderFits(bytes, recordSize)) {
        if (folderPass) CreateLostFolder(lostNumber, folderPassVolumeBase_);
        return platform::kErrorInvalidParameter;
    }
    const MftRecordFacts facts = ReadMftRecordFacts(bytes);
    if (folderPass && (!folder || !facts.firstName || (number != 0 && ownNumber != number))) {
        CreateLostFolder(lostNumber, folderPassVolumeBase_);
        return kSuccess;
    }
    if (!facts.firstName) return kSuccess;
    // The file system's own records are no found files. Of them only
    // $Extend is a folder other than the root; it is recorded when files
    // were found in it, so that their paths compose.
    if (ownNumber <= kLastSystemRecord && !folderPass) {
        if (ownNumber == kMftRecord && facts.firstName->name == "$MFT") RegisterMft(sector);
        return kSuccess;
    }
    // Nor are the files $Extend holds (object ids, quotas, reparse points):
    // they keep their data in indexes, none of it the user's.
    if (!folderPass && facts.firstName->parentRecord == kLastSystemRecord) return kSuccess;
    RecordItem(facts, bytes, sector, pass);
    return kSuccess;
}

void CProfessionalNtfsRecovery::RecordItem(const MftRecordFacts& facts,
                                           std::span<const std::uint8_t> record,
                                           std::uint64_t sector, int pass) {
    const VolumeParameters& parameters = volume_.Parameters();
    ScanItem item{};
    item.volumeTag = volumeTag_;
    item.sourceKind = results::kSourceFormattedNtfs;
    item.isDirectory = pass == kFolders ? 1 : 0;
    FillFromRecordFacts(facts, item);
    item.entrySector = sector;
    if (const std::optional<std::uint32_t> estimate =
            EstimateSectorsPerCluster(record, parameters.bytesPerSector)) {
        sectorsPerCluster_ = *estimate;
    }
    item.clusterSize = ClusterBytes();
    // On a whole disk a volume without a known MFT began where its
    // partition begins, not at the disk's first sector.
    const std::optional<SectorRange> partition = PartitionOf(sector);
    const std::uint64_t volumeStart = partition ? partition->first : firstSector_;
    MftPlacement placement = knownMfts_.PlacementOf(
        sector, facts.recordNumber, parameters.sectorsPerRecord, sectorsPerCluster_, volumeStart);
    if (!placement.knownMft) {
        // A resumed sweep has not met the record 0 it passed before the
        // stop: the one the record's contiguous MFT would start with is
        // read here instead.
        LookForMftAt(placement.recordZeroSector);
        placement = knownMfts_.PlacementOf(sector, facts.recordNumber, parameters.sectorsPerRecord,
                                           sectorsPerCluster_, volumeStart);
    }
    item.volumeBase = placement.volumeBase;
    const bool clustersPlaced = placement.knownMft || partition || partitions_.empty();
    const std::uint32_t level = ResolveFoundParentLevel(facts.firstName->parentRecord, placement);
    // Folders and parents are named by their volume's fsIds.
    if (pass == kFolders) item.fsId = FolderId(facts.recordNumber, placement.volumeBase);
    MftRecordFacts named = facts;
    named.firstName->parentRecord = FolderId(facts.firstName->parentRecord, placement.volumeBase);
    // A record still marked in use held a file of the old volume up to its end.
    const bool live = listLiveFiles_ && (facts.flags & kRecordFlagInUse) != 0;
    AppendRecordItem(*store_, volume_, device_, named, record, item, level, live, clustersPlaced);
}

std::optional<SectorRange> CProfessionalNtfsRecovery::PartitionOf(std::uint64_t sector) const {
    for (const SectorRange& partition : partitions_) {
        if (sector >= partition.first && sector - partition.first < partition.count) {
            return partition;
        }
    }
    return std::nullopt;
}

void CProfessionalNtfsRecovery::LookForMftAt(std::uint64_t sector) {
    // Hostile areas imply a different MFT start in every record.
    if (mftLookups_.size() >= 4 * KnownMfts::kMostKnown || !mftLookups_.insert(sector).second) {
        return;
    }
    const std::uint32_t recordSize = volume_.Parameters().recordSize;
    RecordBuffer record;
    if (volume_.ReadRecordAt(sector, record) != kSuccess) return;
    const std::span<std::uint8_t> bytes = std::span(record).first(recordSize);
    if (!IsFileRecord(bytes)) return;
    ApplyFixups(bytes, recordSize);
    if (RecordNumber(bytes) != kMftRecord || !HeaderFits(bytes, recordSize)) return;
    const MftRecordFacts facts = ReadMftRecordFacts(bytes);
    if (facts.firstName && facts.firstName->name == "$MFT") RegisterMft(sector);
}

void CProfessionalNtfsRecovery::CreateLostFolder(std::uint32_t number, std::uint64_t volumeBase) {
    AppendLostFolder(*store_, volumeTag_, results::kSourceFormattedNtfs, number,
                     FolderId(number, volumeBase), ClusterBytes());
}

std::uint32_t CProfessionalNtfsRecovery::FolderId(std::uint32_t number, std::uint64_t volumeBase) {
    if (number == kRootFolderRecord || volumeBase == firstSector_) return number;
    const auto [known, added] = otherVolumeFolderIds_.try_emplace(
        {volumeBase, number},
        kOtherVolumeFolderIds + static_cast<std::uint32_t>(otherVolumeFolderIds_.size()));
    // Past the bound the number stands for itself, as on one volume.
    if (added && known->second == UINT32_MAX) {
        otherVolumeFolderIds_.erase(known);
        return number;
    }
    return known->second;
}

std::uint32_t CProfessionalNtfsRecovery::ResolveFoundParentLevel(std::uint32_t parent,
                                                                 const MftPlacement& placement) {
    // The levels are a cache: past the bound they are read again.
    if (placement != levelsPlacement_ || parentLevels_.Size() >= kMaximumFolders) {
        parentLevels_.Clear();
        levelsPlacement_ = placement;
    }
    return parentLevels_.LevelOf(
        parent,
        [&](std::uint32_t folder) {
            const std::uint32_t id = FolderId(folder, placement.volumeBase);
            const auto known = locatedFolders_.find(id);
            if (known == locatedFolders_.end()) {
                if (folderLocators_.size() >= kMaximumFolders) {
                    ++shortfall_.foldersNotKept;
                    return;
                }
                locatedFolders_.emplace(id, folderLocators_.size());
                folderLocators_.push_back({folder, placement});
            } else if (placement.knownMft && !folderLocators_[known->second].placement.knownMft) {
                // A folder first met from a record whose MFT was only
                // assumed is found through the MFT met since.
                folderLocators_[known->second].placement = placement;
            }
        },
        [&](std::uint32_t folder) { return FolderParent(folder, placement); });
}

std::optional<std::uint32_t> CProfessionalNtfsRecovery::FolderParent(
    std::uint32_t folder, const MftPlacement& placement) {
    const VolumeParameters& parameters = volume_.Parameters();
    const std::optional<std::uint64_t> sector =
        knownMfts_.RecordSector(placement, folder, parameters.sectorsPerRecord);
    RecordBuffer record;
    if (!sector || volume_.ReadRecordAt(*sector, record) != kSuccess) return std::nullopt;
    const std::span<std::uint8_t> bytes = std::span(record).first(parameters.recordSize);
    if (!IsFileRecord(bytes)) return std::nullopt;
    ApplyFixups(bytes, parameters.recordSize);
    // Another record now in the folder's place ends the chain there.
    if ((RecordFlags(bytes) & kRecordFlagDirectory) == 0 || RecordNumber(bytes) != folder ||
        !HeaderFits(bytes, parameters.recordSize)) {
        return std::nullopt;
    }
    const MftRecordFacts facts = ReadMftRecordFacts(bytes);
    if (!facts.firstName) return std::nullopt;
    return facts.firstName->parentRecord;
}

Status CProfessionalNtfsRecovery::ResolveFolders() {
    if (!store_ || !volume_.IsOpen()) return platform::kErrorInvalidHandle;
    const VolumeParameters& parameters = volume_.Parameters();
    Status firstError = kSuccess;
    RecordBuffer record;
    // The list grows while it is walked: each folder brings its parents.
    for (std::size_t i = 0; i < folderLocators_.size(); ++i) {
        const FolderLocator locator = folderLocators_[i];
        const std::optional<std::uint64_t> sector =
            knownMfts_.RecordSector(locator.placement, locator.number, parameters.sectorsPerRecord);
        const Status status =
            sector ? volume_.ReadRecordAt(*sector, record) : platform::kErrorInvalidParameter;
        if (status != kSuccess) {
            // One unreadable folder costs only itself: its files stay
            // reachable through a lost folder, and the pass goes on. A
            // place outside the device holds no folder; that is no error.
            if (status != platform::kErrorInvalidParameter && firstError == kSuccess) {
                firstError = status;
            }
            CreateLostFolder(locator.number, locator.placement.volumeBase);
            continue;
        }
        folderPassVolumeBase_ = locator.placement.volumeBase;
        ProcessFoundRecord(std::span(record).first(parameters.recordSize), *sector, kFolders,
                           locator.number);
    }
    return firstError;
}

results::RelationKey CProfessionalNtfsRecovery::ListingKey(const ScanItem* folder,
                                                           std::uint32_t level) const {
    // No substitution: key 0 is the store's first key, the root's.
    return results::MakeRelationKey(folder != nullptr ? folder->fsId : 0, level);
}

Status CProfessionalNtfsRecovery::OpenItemData(const ScanItem& item, ItemReader& reader) {
    return OpenItemContents(volume_, item, reader);
}

}  // namespace korvane::ntfs
