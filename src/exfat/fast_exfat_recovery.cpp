#include "exfat/fast_exfat_recovery.h"

#include <algorithm>
#include <array>

#include "disk/read_fully.h"
#include "engine/usage_map.h"
#include "exfat/cluster_chain.h"
#include "exfat/exfat_item_data.h"
#include "platform/little_endian.h"
#include "results/categories.h"
#include "signatures/sector_examination.h"

namespace korvane::exfat {
namespace {

using platform::kSuccess;

// Both boot regions, at the largest sector size.
constexpr std::size_t kBootBytes = std::size_t{kBootRegionSectors} * 2 * 4096;
// No directory is larger.
constexpr std::uint64_t kLargestDirectory = 256ull * 1024 * 1024;
constexpr int kLastFolderStep = 80;
// A whole up-case table, uncompressed, is 128 KiB.
constexpr std::uint64_t kLargestUpcaseTable = 128 * 1024;

// The boot region to trust: the main one, else the backup (each at every
// sector size), when their checksums match; else a main or backup boot
// sector whose fields alone make sense, so that a damaged checksum sector
// does not hide the volume.
std::optional<ExFatGeometry> GeometryOfBootRegions(std::span<const std::uint8_t> bytes) {
    std::array<std::span<const std::uint8_t>, 5> regions{bytes};
    for (std::uint32_t shift = 9; shift <= 12; ++shift) {
        regions[shift - 8] = bytes.subspan(std::size_t{kBootRegionSectors} << shift);
    }
    for (const auto& region : regions) {
        if (auto geometry = GeometryFromBootRegion(region)) return geometry;
    }
    for (const auto& region : regions) {
        if (auto geometry = GeometryFromBootSector(region)) return geometry;
    }
    return std::nullopt;
}

}  // namespace

CFastExFatRecovery::CFastExFatRecovery() = default;
CFastExFatRecovery::~CFastExFatRecovery() = default;

Status CFastExFatRecovery::OpenOnDevice(std::uint64_t bootOffset, std::uint64_t firstSector,
                                        std::uint64_t sectorCount, std::uint32_t deviceSectorSize,
                                        std::uint16_t volumeTag) {
    firstSector_ = firstSector;
    volumeTag_ = volumeTag;
    std::vector<std::uint8_t> boot(kBootBytes);
    std::uint64_t bytesRead = 0;
    disk::ReadChunked(*device_.handle, bootOffset, boot.data(), boot.size(), bytesRead);
    boot.resize(bytesRead);
    const std::optional<ExFatGeometry> geometry = GeometryOfBootRegions(boot);
    // Reads go in the volume's own sectors, which must line up with its start.
    if (!geometry || bootOffset % geometry->bytesPerSector != 0) {
        return platform::kErrorUnrecognizedVolume;
    }
    geometry_ = *geometry;
    volumeStart_ = bootOffset / geometry_.bytesPerSector;
    areaSectors_ = sectorCount * deviceSectorSize / geometry_.bytesPerSector;
    table_.Open(device_, geometry_, volumeStart_);
    opened_ = true;
    return kSuccess;
}

bool CFastExFatRecovery::ReadVolumeSectors(std::uint64_t sector, std::uint32_t count,
                                           std::uint8_t* bytes) {
    if (count == 0 || sector >= areaSectors_ || count > areaSectors_ - sector) return false;
    std::uint32_t sectorsRead = 0;
    disk::ReadSectors(count, device_, bytes, volumeStart_ + sector, geometry_.bytesPerSector,
                      sectorsRead);
    return sectorsRead == count;
}

bool CFastExFatRecovery::ReadDirectory(std::uint32_t firstCluster, bool noFatChain,
                                       std::uint64_t length, DirectoryBytes& directory) {
    directory.bytes.clear();
    directory.clusters.clear();
    const std::uint64_t clusterBytes = geometry_.ClusterBytes();
    if (clusterBytes > kLargestReadableCluster) return false;
    ClusterChain chain(table_, geometry_, bitmap_, firstCluster, noFatChain,
                       std::min(length, kLargestDirectory));
    for (std::uint32_t cluster = chain.Next(); cluster != 0; cluster = chain.Next()) {
        const std::size_t at = directory.bytes.size();
        directory.bytes.resize(at + clusterBytes);
        if (!ReadVolumeSectors(geometry_.ClusterFirstSector(cluster), geometry_.sectorsPerCluster,
                               directory.bytes.data() + at)) {
            directory.bytes.resize(at);
            break;
        }
        directory.clusters.push_back(cluster);
        // Nothing is written after the end-of-directory entry.
        bool ended = false;
        for (std::size_t entry = at; entry < directory.bytes.size(); entry += kEntryBytes) {
            if (directory.bytes[entry] == 0) {
                ended = true;
                break;
            }
        }
        if (ended) break;
    }
    return !directory.clusters.empty();
}

bool CFastExFatRecovery::LoadSystemFiles() {
    bitmap_.clear();
    upcase_.reset();
    DirectoryBytes root;
    if (!ReadDirectory(geometry_.rootCluster, false, kLargestDirectory, root)) return false;
    // Both are read before the bitmap is known: their chains are followed
    // as the FAT gives them.
    if (const std::optional<SystemFile> table = FindSystemFile(root.bytes, kUpcaseTableType);
        table && table->length <= kLargestUpcaseTable) {
        std::vector<std::uint8_t> stored(table->length);
        ExFatItemData data(device_, table_, geometry_, {}, volumeStart_, table->firstCluster,
                           false, table->length);
        std::size_t delivered = 0;
        if (data.Read(stored, delivered) == kSuccess && delivered == stored.size()) {
            upcase_ = UpcaseTable::FromStored(stored, table->checksum);
        }
    }
    const std::optional<SystemFile> found = FindSystemFile(root.bytes, kAllocationBitmapType);
    // Only the clusters the area holds are mapped, so that a hostile count
    // asks for no more map than the source has clusters.
    const std::uint64_t heapStart = std::min<std::uint64_t>(geometry_.clusterHeapOffset, areaSectors_);
    const std::uint64_t clusters = std::min<std::uint64_t>(
        geometry_.clusterCount, (areaSectors_ - heapStart) / geometry_.sectorsPerCluster);
    const std::uint64_t needed = (clusters + 7) / 8;
    if (!found || found->length < needed) return false;
    bitmap_.resize(needed);
    ExFatItemData data(device_, table_, geometry_, {}, volumeStart_, found->firstCluster, false,
                       needed);
    std::size_t delivered = 0;
    if (data.Read(bitmap_, delivered) != kSuccess || delivered != needed) {
        bitmap_.clear();
        return false;
    }
    return true;
}

bool CFastExFatRecovery::IsClusterUsed(std::uint32_t cluster) const {
    const std::uint64_t bit = cluster - 2;
    return geometry_.IsHeapCluster(cluster) && bit / 8 < bitmap_.size() &&
           (bitmap_[bit / 8] >> (bit % 8) & 1) != 0;
}

Status CFastExFatRecovery::ReportProgress() {
    if (scanCallback_ == nullptr) return kSuccess;
    const std::uint64_t done = visited_.size();
    const int step = 1 + static_cast<int>((kLastFolderStep - 1) * done /
                                          std::max<std::uint64_t>(1, done + folderQueue_.size()));
    if (step <= lastStep_) return kSuccess;
    lastStep_ = step;
    return scanCallback_(callbackContext_, step, weight_, -1, 0, 0, 0, 0);
}

Status CFastExFatRecovery::Scan(const std::string& resumeStoreName) {
    folderQueue_.clear();
    visited_.clear();
    pendingFolders_.clear();
    neededFolders_.clear();
    neededSet_.clear();
    lastStep_ = 0;
    // A scan with nowhere to keep what it finds would report nothing found.
    const Status storeStatus = OpenScanStore(resumeStoreName, firstSector_);
    if (!resumeStoreName.empty() || storeStatus != kSuccess) return storeStatus;
    if (!opened_) return platform::kErrorUnrecognizedVolume;
    // Without its root directory nothing of the file system can be read;
    // without the bitmap, reused clusters cannot be told apart, and without
    // the up-case table, names cannot be checked against their hashes.
    DirectoryBytes root;
    if (!ReadDirectory(geometry_.rootCluster, false, kLargestDirectory, root)) {
        return platform::kErrorDiskCorrupt;
    }
    LoadSystemFiles();
    folderQueue_.push_back(geometry_.rootCluster);
    while (!folderQueue_.empty()) {
        const std::uint32_t cluster = folderQueue_.front();
        folderQueue_.pop_front();
        if (!visited_.insert(cluster).second) continue;
        ParseFolder(cluster);
        if (const Status answer = ReportProgress(); answer != kSuccess) return answer;
    }
    StoreNeededFolders();
    if (scanCallback_ == nullptr) return kSuccess;
    return scanCallback_(callbackContext_, 100, weight_, 0, 0, 0, 0, 0);
}

void CFastExFatRecovery::ParseFolder(std::uint32_t cluster) {
    bool noFatChain = false;
    std::uint64_t length = kLargestDirectory;
    bool deleted = false;
    if (cluster != geometry_.rootCluster) {
        const auto pending = pendingFolders_.find(cluster);
        if (pending == pendingFolders_.end()) return;
        noFatChain = pending->second.noFatChain;
        length = pending->second.length;
        deleted = pending->second.record.deletedFlag != 0;
    }
    DirectoryBytes directory;
    if (!ReadDirectory(cluster, noFatChain, length, directory)) return;
    // A deleted folder whose cluster the bitmap marks used was given to
    // another folder or file since: its live sets are that owner's, and
    // only its deleted ones may still be the old folder's.
    const bool reused = deleted && IsClusterUsed(cluster);
    const std::uint64_t clusterBytes = geometry_.ClusterBytes();
    ParseEntrySets(directory.bytes, [&](const EntrySet& set) {
        if (reused && !set.deleted) return;
        if (set.isFolder) {
            RecordFolder(set, cluster, deleted);
        } else if (set.deleted || deleted || listLiveFiles_) {
            const std::uint64_t sector =
                geometry_.ClusterFirstSector(directory.clusters[set.streamOffset / clusterBytes]) +
                set.streamOffset % clusterBytes / geometry_.bytesPerSector;
            RecordFile(set, cluster, volumeStart_ + sector, !set.deleted && !deleted);
        }
    });
}

ScanItem CFastExFatRecovery::SetRecord(const EntrySet& set) const {
    ScanItem item{};
    item.volumeTag = volumeTag_;
    item.sourceKind = results::kSourceQuickExFat;
    item.isDirectory = set.isFolder ? 1 : 0;
    item.state = 1;
    item.fsId = set.firstCluster;
    item.clusterSize = static_cast<std::int32_t>(geometry_.ClusterBytes());
    item.creationTime = set.created;
    item.accessTime = set.accessed;
    item.modifyTime = set.modified;
    item.fileSize = set.isFolder ? 0 : set.dataLength;
    item.dataOffset = geometry_.clusterHeapOffset;
    item.volumeBase = volumeStart_;
    results::StoreNameText(item.name, set.name);
    return item;
}

void CFastExFatRecovery::RecordFolder(const EntrySet& set, std::uint32_t folder,
                                      bool folderDeleted) {
    ScanItem record = SetRecord(set);
    record.deletedFlag = set.deleted || folderDeleted ? 1 : 0;
    record.volumeBase = 0;
    const std::uint32_t cluster = set.firstCluster;
    if (!geometry_.IsHeapCluster(cluster) || cluster == folder ||
        cluster == geometry_.rootCluster) {
        return;
    }
    const PendingFolder pending{record, folder, LevelOf(folder) + 1, set.noFatChain,
                                set.dataLength};
    // The first set naming a cluster places the folder in the tree, so that
    // its files keep one path; only a live set met before the folder is
    // read replaces a deleted one, since it says what the cluster now is.
    const auto [known, added] = pendingFolders_.try_emplace(cluster, pending);
    if (!added && !visited_.contains(cluster) && known->second.record.deletedFlag != 0 &&
        record.deletedFlag == 0) {
        known->second = pending;
    }
    folderQueue_.push_back(cluster);
}

void CFastExFatRecovery::RecordFile(const EntrySet& set, std::uint32_t folder,
                                    std::uint64_t streamSector, bool live) {
    ScanItem item = SetRecord(set);
    item.entrySector = streamSector;
    item.state = live ? results::kStateLive : ContentCheck(set, item);
    ScanItem* slot = store_->AppendItem();
    if (slot == nullptr) return;
    item.itemIndex = slot->itemIndex;
    *slot = item;
    store_->AddRelation(folder, LevelOf(folder), item.itemIndex, item.fsId);
    MarkNeeded(folder);
}

std::uint32_t CFastExFatRecovery::ContentCheck(const EntrySet& set, const ScanItem& item) {
    // A set whose checksum or name hash fails was changed since it was
    // written: what it says cannot be vouched for.
    if (!set.checksumMatches || (upcase_ && upcase_->NameHash(set.units) != set.nameHash)) {
        return 0;
    }
    // A deleted file's clusters that the bitmap marks used were given to
    // other data since. A live file of a deleted folder was never freed.
    // Only the clusters known to be the file's count: a broken chain's
    // guesses skip the used ones anyway.
    if (set.deleted) {
        ClusterChain chain(table_, geometry_, {}, set.firstCluster, set.noFatChain,
                           set.dataLength);
        for (std::uint32_t cluster = chain.Next(); cluster != 0 && !chain.Guessing();
             cluster = chain.Next()) {
            if (IsClusterUsed(cluster)) return 0;
        }
    }
    const std::string extension = results::ExtensionOf(results::NameText(item.name));
    if (extension.empty() || !geometry_.IsHeapCluster(set.firstCluster)) return 1;
    const std::uint64_t first = geometry_.ClusterFirstSector(set.firstCluster);
    std::vector<std::uint8_t> sector(geometry_.bytesPerSector);
    if (!ReadVolumeSectors(first, 1, sector.data())) return 1;
    return signatures::MatchesExtension(sector, extension, &device_,
                                        static_cast<std::int32_t>(geometry_.bytesPerSector),
                                        volumeStart_ + first)
               ? 1
               : 0;
}

std::uint32_t CFastExFatRecovery::LevelOf(std::uint32_t folder) const {
    const auto pending = pendingFolders_.find(folder);
    return pending == pendingFolders_.end() ? 0 : pending->second.level;
}

void CFastExFatRecovery::MarkNeeded(std::uint32_t folder) {
    // The folder and its ancestors up to the root; levels only grow
    // downwards, so no loop of parents can form.
    for (auto pending = pendingFolders_.find(folder);
         pending != pendingFolders_.end() && neededSet_.insert(pending->first).second;
         pending = pendingFolders_.find(pending->second.parent)) {
        neededFolders_.push_back(pending->first);
    }
}

void CFastExFatRecovery::StoreNeededFolders() {
    for (const std::uint32_t cluster : neededFolders_) {
        const PendingFolder& pending = pendingFolders_.at(cluster);
        ScanItem* slot = store_->AppendItem();
        if (slot == nullptr) return;
        const std::uint32_t itemIndex = slot->itemIndex;
        *slot = pending.record;
        slot->itemIndex = itemIndex;
        store_->AddRelation(pending.parent, LevelOf(pending.parent), itemIndex, cluster,
                            results::NameText(slot->name));
    }
}

Status CFastExFatRecovery::BuildUsageMap() {
    if (!opened_) return platform::kErrorUnrecognizedVolume;
    return LoadSystemFiles() ? kSuccess : platform::kErrorDiskCorrupt;
}

Status CFastExFatRecovery::NextFreeExtent(std::uint64_t& position, std::uint64_t& length) {
    // Sectors before the cluster heap (boot regions, FATs) are never free.
    const std::uint64_t heapStart = std::min<std::uint64_t>(geometry_.clusterHeapOffset, areaSectors_);
    const std::uint64_t heapSectors =
        std::min(std::uint64_t{geometry_.clusterCount} * geometry_.sectorsPerCluster,
                 areaSectors_ - heapStart);
    std::uint64_t inHeap = position > heapStart ? position - heapStart : 0;
    engine::NextFreeExtentInMap(bitmap_, geometry_.sectorsPerCluster, heapSectors, inHeap, length);
    position = heapStart + inHeap;
    if (length == 0) position = areaSectors_;
    return 1;
}

bool CFastExFatRecovery::ReadNoFatChain(const ScanItem& item) {
    std::vector<std::uint8_t> sector(geometry_.bytesPerSector);
    const std::uint64_t at = item.entrySector;
    if (at < volumeStart_ || !ReadVolumeSectors(at - volumeStart_, 1, sector.data())) return true;
    for (std::size_t offset = 0; offset + kEntryBytes <= sector.size(); offset += kEntryBytes) {
        const std::span<const std::uint8_t> entry = std::span(sector).subspan(offset, kEntryBytes);
        if (IsStreamEntry(entry) && platform::LoadLe32(entry, kStreamFirstCluster) == item.fsId &&
            platform::LoadLe64(entry, kStreamDataLength) == item.fileSize) {
            return (entry[kStreamFlags] & kStreamNoFatChain) != 0;
        }
    }
    // An entry changed since the scan: most files lie in one run.
    return true;
}

Status CFastExFatRecovery::OpenItemData(const ScanItem& item, ItemReader& reader) {
    if (!opened_) return platform::kErrorUnrecognizedVolume;
    // A scan reopened from its store has not read the bitmap yet.
    if (bitmap_.empty()) LoadSystemFiles();
    // Copies: the packed fields may lie at any address.
    const std::uint32_t firstCluster = item.fsId;
    const std::uint64_t length = item.fileSize;
    auto data = std::make_shared<ExFatItemData>(device_, table_, geometry_, bitmap_, volumeStart_,
                                                firstCluster, ReadNoFatChain(item), length);
    reader.read = [data](std::uint64_t, std::span<std::uint8_t> buffer, std::size_t& delivered) {
        return data->Read(buffer, delivered);
    };
    return kSuccess;
}

}  // namespace korvane::exfat
