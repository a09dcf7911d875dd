/*
 * Quick scan of FAT12, FAT16 and FAT32 volumes for deleted files, and for live files when those
 * are listed. OpenOnDevice reads the boot sector into a geometry and opens the FAT window. Scan
 * then walks folders breadth first from the root: ParseFolder reads each folder unit by unit along
 * its FAT chain, or guesses its continuation when the chain is freed, and ParseEntry turns each
 * entry into a long-name part, a folder or a file. Files go straight into the store. Folders stay
 * pending, and only those that MarkNeeded reached from a recorded file are stored once the walk
 * ends. BuildUsageMap must run before NextFreeExtent, and OpenItemData reads a found file back.
 */
#include "fat/fast_fat_recovery.h"

#include <algorithm>
#include <memory>

#include "disk/read_past_errors.h"
#include "fat/fat_item_data.h"
#include "fat/fat_usage_map.h"
#include "fat/folder_continuation.h"
#include "fat/long_name_accumulator.h"
#include "layout/boot_sector.h"
#include "layout/fat_directory_entry.h"
#include "layout/fat_directory_sector.h"
#include "layout/fat_entry_times.h"
#include "platform/file_time.h"
#include "platform/little_endian.h"
#include "results/categories.h"
#include "signatures/sector_examination.h"

namespace korvane::fat {
namespace {

using platform::kSuccess;

// Fewer bytes than this at the boot offset fail the open.
constexpr std::size_t kBootBytes = 4096;
// Minimum time between two progress reports from Heartbeat.
constexpr std::uint64_t kHeartbeatMs = 5000;
// High words 0 to 256 are tried: low word 0x1234 probes 0x00001234, 0x00011234 and so on up to
// 0x01001234.
constexpr std::uint32_t kHighestProbedWord = 256;
// Heartbeat tells these weights apart: alone, its steps count up with a falling seconds estimate;
// inside a deep scan, its steps count up with no estimate; any other weight gets no reports
// between the fixed steps.
constexpr int kWeightAlone = 100;
constexpr int kWeightInDeepScan = 9;
// How many of the last files of a folder's unit may tell where the folder
// went on once its chain is gone: one sector read each, at most.
constexpr std::size_t kContinuationFiles = 16;

// A subdirectory's first unit: "." then "..", both folders.
bool BeginsWithDotPair(std::span<const std::uint8_t> unit) {
    // Only the first entry's attribute is tested; the second entry is recognised by its first two
    // name bytes alone.
    return unit.size() >= 2 * kDirectoryEntryBytes && unit[0] == '.' && unit[1] == ' ' &&
           (unit[kEntryAttributes] & kAttributeDirectory) != 0 && unit[32] == '.' &&
           unit[33] == '.';
}

bool IsDotEntry(std::span<const std::uint8_t> entry) {
    // Matches both "." (second byte a space) and ".." by their first two name bytes.
    return entry[0] == '.' && (entry[1] == ' ' || entry[1] == '.');
}

}  // namespace

// Heartbeat measures its intervals with tickSource_.
CFastFatRecovery::CFastFatRecovery() : tickSource_(&platform::TickCount) {}
CFastFatRecovery::~CFastFatRecovery() = default;

Status CFastFatRecovery::OpenOnDevice(std::uint64_t bootOffset, std::uint64_t firstSector,
                                      std::uint64_t sectorCount, std::uint32_t deviceSectorSize,
                                      std::uint16_t volumeTag) {
    firstSector_ = firstSector;
    sectorCount_ = sectorCount;
    volumeTag_ = volumeTag;
    std::vector<std::uint8_t> boot(kBootBytes);
    // The first FAT sector may lie among these bytes: a bad one there must
    // not keep the boot sector unread.
    std::uint64_t sourceBytes = 0;
    // The source's size lets the read below stop at the source's end.
    if (const Status status = device_.handle->Size(sourceBytes); status != kSuccess) return status;
    const disk::PiecesRead read = disk::ReadPiecesPastErrors(
        *device_.handle, bootOffset, boot.data(), boot.size(), disk::kImageSectorSize, sourceBytes);
    // A source ending before 4096 bytes past the boot offset holds no whole boot area.
    if (read.bytes < boot.size()) return platform::kErrorHandleEof;
    // Reads go in the boot sector's own sectors, which must line up with the
    // start of the volume.
    const std::uint32_t bytesPerSector = platform::LoadLe16(boot, layout::kBootBytesPerSector);
    // With 4096-byte sectors, a boot offset of 1,048,576 gives volume sector 256, but 1,049,088 is
    // refused.
    if (bytesPerSector == 0 || bytesPerSector % 512 != 0 || bootOffset % bytesPerSector != 0) {
        return platform::kErrorUnrecognizedVolume;
    }
    const std::optional<FatGeometry> geometry =
        FatGeometryFromBootSector(boot, bootOffset / bytesPerSector);
    if (!geometry) return platform::kErrorUnrecognizedVolume;
    geometry_ = *geometry;
    // The device's sectors are converted into the volume's: 1,000,000 sectors of 512 bytes are
    // 125,000 sectors of 4096 bytes. areaEnd_ is the absolute bound every ReadVolumeSectors call
    // is checked against.
    areaSectors_ = sectorCount * deviceSectorSize / bytesPerSector;
    areaEnd_ = geometry_.volumeStart + areaSectors_;
    // A FAT that cannot be read now is read again on demand; its entries
    // count as free meanwhile.
    window_.Open(device_, geometry_);
    opened_ = true;
    return kSuccess;
}

// Scan and Heartbeat stop the scan on any answer other than kSuccess and return that answer.
Status CFastFatRecovery::Report(int step, int secondsLeft) {
    if (scanCallback_ == nullptr) return kSuccess;
    return scanCallback_(callbackContext_, step, weight_, secondsLeft, 0, 0, 0, 0);
}

Status CFastFatRecovery::Heartbeat() {
    const std::uint64_t now = tickSource_();
    // The tick difference is unsigned, so a report is skipped until 5000 ticks have passed since
    // the last one.
    if (now - lastReportTick_ < kHeartbeatMs) return kSuccess;
    lastReportTick_ = now;
    if (weight_ == kWeightAlone) return Report(++heartbeatStep_, --secondsLeft_);
    if (weight_ == kWeightInDeepScan) return Report(++deepScanStep_, -1);
    return kSuccess;
}

Status CFastFatRecovery::Scan(const std::string& resumeStoreName) {
    // Every per-scan container is emptied, so that a second Scan starts from an empty tree.
    folderQueue_.clear();
    visited_.clear();
    pendingFolders_.clear();
    neededFolders_.clear();
    neededSet_.clear();
    levels_.clear();
    // A scan with nowhere to keep what it finds would report nothing found.
    const Status storeStatus = OpenScanStore(resumeStoreName, firstSector_);
    // With a store name given, the store's status is returned without walking the volume.
    if (!resumeStoreName.empty() || storeStatus != kSuccess) return storeStatus;
    if (!opened_) return platform::kErrorUnrecognizedVolume;

    // Heartbeat's starting values: steps from 1 with 100 seconds when the scan runs alone, steps
    // from 20 inside a deep scan.
    heartbeatStep_ = 1;
    secondsLeft_ = 100;
    deepScanStep_ = 20;
    lastReportTick_ = tickSource_();
    // A root directory past the end of the source (an image cut inside its
    // FAT) leaves nothing of the file system to read: that is no volume
    // without deleted files.
    std::vector<std::uint8_t> rootStart;
    // A FAT32 root lies in the cluster heap at rootCluster; a FAT12/16 root lies in the fixed area
    // after the FATs.
    if (!ReadVolumeSectors(geometry_.isFat32 ? geometry_.ClusterFirstSector(geometry_.rootCluster)
                                             : geometry_.RootDirectoryFirstSector(),
                           1, rootStart)) {
        return platform::kErrorDiskCorrupt;
    }
    // ParseFolder reads this as the fixed root area when the volume is not FAT32 and the value is
    // below 2.
    folderQueue_.push_back(geometry_.rootCluster);
    if (const Status answer = Report(1, -1); answer != kSuccess) return answer;
    while (!folderQueue_.empty()) {
        const std::uint32_t cluster = folderQueue_.front();
        folderQueue_.pop_front();
        // RecordFolder may queue a cluster from several entries; only its first time out of the
        // queue parses it.
        if (!visited_.insert(cluster).second) continue;
        ParseFolder(cluster);
        if (const Status answer = Heartbeat(); answer != kSuccess) return answer;
    }
    if (const Status answer = Report(80, 10); answer != kSuccess) return answer;
    // Folders are stored only now, when it is known which of them hold recorded files.
    StoreNeededFolders();
    return Report(100, 0);
}

bool CFastFatRecovery::ReadVolumeSectors(std::uint64_t sector, std::uint32_t count,
                                         std::vector<std::uint8_t>& bytes,
                                         std::vector<std::uint32_t>* badSectors) {
    // The buffer is sized before the checks, so callers can index it even after a failed read.
    bytes.resize(std::size_t{count} * geometry_.bytesPerSector);
    // The subtraction form keeps sector + count from overflowing. Sectors are absolute, the volume
    // start included.
    if (count == 0 || sector >= areaEnd_ || count > areaEnd_ - sector) return false;
    std::uint32_t unreadable = 0;
    // Unreadable sectors do not fail the read; ParseFolder expects their indices, counted from
    // sector, in badSectors in ascending order, since it searches them with binary_search.
    return disk::ReadSectorsPastErrors(count, device_, bytes.data(), sector,
                                       geometry_.bytesPerSector, unreadable,
                                       badSectors) == kSuccess;
}

void CFastFatRecovery::ParseFolder(std::uint32_t cluster) {
    // folder.current starts as the queued cluster and may be replaced by the folder's own "."
    // entry.
    FolderContext folder;
    folder.current = cluster;
    const auto pending = pendingFolders_.find(cluster);
    // Only a folder reached through a recorded entry must begin with "." and ".."; the root and
    // unrecorded clusters need not.
    const bool needsDotPair = pending != pendingFolders_.end() && cluster != geometry_.rootCluster;
    // Files found in a deleted folder count as not live.
    if (pending != pendingFolders_.end()) folder.parentDeleted = pending->second.record.deletedFlag;
    // The FAT12/16 root is a fixed area before cluster 2; no chain follows it.
    const bool fixedRoot = !geometry_.isFat32 && cluster < 2;
    std::uint64_t sector =
        fixedRoot ? geometry_.RootDirectoryFirstSector() : geometry_.ClusterFirstSector(cluster);
    const std::uint32_t unitSectors =
        fixedRoot ? geometry_.rootDirectorySectors : geometry_.sectorsPerCluster;
    // Data clusters run from 2 to clusterCount + 1: with 1000 clusters, from 2 to 1001.
    const std::uint32_t lastCluster = geometry_.clusterCount + 1;
    // Every cluster this folder has used; meeting one again ends the folder, so a looping chain is
    // read once.
    std::unordered_set<std::uint32_t> chain{cluster};
    std::vector<std::uint8_t> unit;
    std::vector<std::uint32_t> badSectors;
    bool firstUnit = true;
    // False once a unit's FAT entry is free, so that the next unit was guessed rather than
    // followed.
    bool linked = true;
    for (;;) {
        if (!ReadVolumeSectors(sector, unitSectors, unit, &badSectors)) return;
        // Only a folder's first unit holds the dot pair. A unit that starts
        // with one further on is another folder's start; a unit reached by
        // guessing through free clusters must still look like entries. An
        // unreadable first sector tells neither.
        const bool firstSectorRead = badSectors.empty() || badSectors.front() != 0;
        const bool dotPair = BeginsWithDotPair(unit);
        // firstSectorRead is false only when sector index 0 of the unit is bad. In that case
        // neither the dot-pair test nor the entry-shape test can end the folder.
        if (firstSectorRead &&
            (firstUnit ? needsDotPair && !dotPair
                       : dotPair || (!linked && !IsDirectorySector(std::span(unit).first(
                                                    geometry_.bytesPerSector))))) {
            return;
        }
        // Each 32-byte entry is handed over with the absolute sector that holds it, which becomes
        // a file's entrySector.
        for (std::size_t offset = 0; offset + kDirectoryEntryBytes <= unit.size();
             offset += kDirectoryEntryBytes) {
            // The zeros of an unreadable sector are no end of the folder:
            // the entries after it are still read.
            if (std::binary_search(badSectors.begin(), badSectors.end(),
                                   offset / geometry_.bytesPerSector)) {
                // A long name is not carried across an unreadable sector onto the entry after it.
                folder.longName.Clear();
                continue;
            }
            if (!ParseEntry(std::span(unit).subspan(offset),
                            sector + offset / geometry_.bytesPerSector, folder)) {
                // Reached at the end-of-directory marker or on a long-name part that is refused;
                // the folder's later units are not read.
                return;
            }
        }
        // The fixed root has no chain to follow.
        if (fixedRoot) return;
        std::uint32_t entry = 0;
        window_.ReadFatEntry(cluster, entry);
        // A zero FAT entry means this cluster was freed, so any next cluster is a guess.
        linked = entry != 0;
        std::uint32_t next = 0;
        window_.NextCluster(cluster, next);
        // The unit was full: without its chain the folder may go on further.
        if (!linked) next = FindLostContinuation(next, unit, chain);
        // Any value outside 2..lastCluster, or a cluster already in this folder's chain, ends the
        // folder.
        if (next < 2 || next > lastCluster || !chain.insert(next).second) return;
        cluster = next;
        sector = geometry_.ClusterFirstSector(cluster);
        firstUnit = false;
    }
}

std::uint32_t CFastFatRecovery::FindLostContinuation(
    std::uint32_t guess, std::span<const std::uint8_t> unit,
    const std::unordered_set<std::uint32_t>& chain) {
    // The guess is tried first, then up to 16 clusters taken from the unit's last files, without
    // repeating the guess.
    std::vector<std::uint32_t> candidates{guess};
    for (const std::uint32_t cluster :
         FolderContinuationCandidates(unit, geometry_.ClusterBytes(), kContinuationFiles)) {
        if (cluster != guess) candidates.push_back(cluster);
    }
    std::vector<std::uint8_t> sector;
    for (const std::uint32_t cluster : candidates) {
        std::uint32_t entry = 0;
        // A candidate is refused when out of range, already in this folder's chain, or given a FAT
        // entry that is unreadable or nonzero (held by other data). It is also refused when its
        // first sector cannot be read.
        if (cluster < 2 || cluster > geometry_.clusterCount + 1 || chain.contains(cluster) ||
            window_.ReadFatEntry(cluster, entry) != kSuccess || entry != 0 ||
            !ReadVolumeSectors(geometry_.ClusterFirstSector(cluster), 1, sector)) {
            continue;
        }
        // Another folder's start, or no entries: not this folder's part.
        if (!BeginsWithDotPair(sector) && IsDirectorySector(sector)) return cluster;
    }
    return guess;
}

bool CFastFatRecovery::ParseEntry(std::span<const std::uint8_t> entry, std::uint64_t sector,
                                  FolderContext& folder) {
    // The end marker ends the folder: nothing after it is read.
    if (entry[0] == kEndOfDirectoryMarker) return false;
    // A broken entry also breaks any long name being gathered.
    if (!IsValidDirEntry(entry)) {
        folder.longName.Clear();
        return true;
    }
    const std::uint8_t attributes = EntryAttributes(entry);
    // A refused part ends the folder, as the end marker does.
    if (attributes == kAttributeLongName) return folder.longName.AddPart(entry);
    const bool isFolder = (attributes & kAttributeDirectory) != 0;
    // A file counts as live only when neither its entry nor its folder is deleted.
    const bool live = !IsDeletedEntry(entry) && !folder.parentDeleted;
    // An existing file is listed whatever its archive bit says (backup
    // programs clear it); a label is no file.
    const bool listedLive =
        listLiveFiles_ && live && (attributes & kAttributeVolumeLabel) == 0;
    // A file without its archive bit is skipped unless listed live: a deleted file with that bit
    // clear is never recorded.
    if (!isFolder && (attributes & kAttributeArchive) == 0 && !listedLive) {
        folder.longName.Clear();
        return true;
    }
    if (isFolder && IsDotEntry(entry)) {
        // The "." entry's cluster becomes the folder's own number, so its files are related to the
        // cluster the folder names itself; ".." changes nothing.
        if (entry[1] == ' ') folder.current = EntryFirstCluster(entry);
        folder.longName.Clear();
        return true;
    }
    // Gathered long-name parts win over the short name.
    const std::string name =
        folder.longName.HasPendingParts() ? folder.longName.TakeName() : ShortName(entry, isFolder);
    if (isFolder) {
        RecordFolder(entry, name, folder);
    } else if (!live || listedLive) {
        RecordFile(entry, name, sector, folder, live);
    }
    return true;
}

// Fields shared by files and folders. clusterSize is capped at INT32_MAX to fit its field, and
// state starts at 1.
ScanItem CFastFatRecovery::EntryRecord(std::span<const std::uint8_t> entry, const std::string& name,
                                       bool isFolder) const {
    ScanItem item{};
    item.volumeTag = volumeTag_;
    item.sourceKind = results::kSourceQuickFat;
    item.isDirectory = isFolder ? 1 : 0;
    item.state = 1;
    item.fsId = EntryFirstCluster(entry);
    item.clusterSize =
        static_cast<std::int32_t>(std::min<std::uint64_t>(geometry_.ClusterBytes(), INT32_MAX));
    item.creationTime = CreationTime(entry);
    item.accessTime = AccessTime(entry);
    item.modifyTime = WriteTime(entry);
    item.fileSize = isFolder ? 0 : EntryFileSize(entry);
    item.dataOffset = geometry_.firstDataSector;
    results::StoreNameText(item.name, name);
    return item;
}

void CFastFatRecovery::RecordFolder(std::span<const std::uint8_t> entry, const std::string& name,
                                    const FolderContext& folder) {
    ScanItem record = EntryRecord(entry, name, true);
    record.deletedFlag = IsDeletedEntry(entry) || folder.parentDeleted ? 1 : 0;
    const std::uint16_t lowWord = platform::LoadLe16(entry, kEntryClusterLow);
    // When a deleted FAT32 entry's cluster equals its low word alone, the high word is probed on
    // disk: low word 0x1234 with "." and ".." at cluster 0x00031234 gives 0x00031234. With no
    // match, the low word is kept.
    if (geometry_.isFat32 && IsDeletedEntry(entry) && record.fsId == lowWord && lowWord != 0) {
        record.fsId = FindFolderHighWord(lowWord) << 16 | lowWord;
    }
    const std::uint32_t cluster = record.fsId;
    // Out-of-range clusters and a folder naming itself are not followed.
    if (cluster < 2 || cluster > geometry_.clusterCount + 1 || cluster == folder.current) return;
    // The first entry naming a cluster decides where the folder sits in the
    // tree, so that the files found in it keep one path; only a live entry
    // met before the folder is read replaces a deleted one, since it says
    // what the cluster now is (the deleted one names a folder since moved).
    const auto [known, added] =
        pendingFolders_.try_emplace(cluster, PendingFolder{record, folder.current});
    if (!added && !visited_.contains(cluster) && known->second.record.deletedFlag != 0 &&
        record.deletedFlag == 0) {
        known->second = PendingFolder{record, folder.current};
    }
    // The cluster is queued even when already known; Scan's visited_ set drops repeats.
    folderQueue_.push_back(cluster);
}

void CFastFatRecovery::RecordFile(std::span<const std::uint8_t> entry, const std::string& name,
                                  std::uint64_t sector, const FolderContext& folder,
                                  bool live) {
    ScanItem item = EntryRecord(entry, name, false);
    const std::uint16_t lowWord = platform::LoadLe16(entry, kEntryClusterLow);
    if (geometry_.isFat32 && IsDeletedEntry(entry) && item.fsId == lowWord && lowWord != 0) {
        // FindFileHighWord probes for the file's signature; without an extension, or with no
        // match, the high word stays 0.
        item.fsId = FindFileHighWord(name, lowWord) << 16 | lowWord;
    }
    item.entrySector = sector;
    item.volumeBase = geometry_.volumeStart;
    // Live files get kStateLive unchecked; every other file gets the 1 or 0 of ContentCheck.
    item.state = live ? results::kStateLive : ContentCheck(item);
    ScanItem* slot = store_->AppendItem();
    // A full store drops the file, and its folder is then not marked needed.
    if (slot == nullptr) return;
    item.itemIndex = slot->itemIndex;
    *slot = item;
    store_->AddRelation(folder.current, FolderLevel(folder.current), item.itemIndex, item.fsId);
    MarkNeeded(folder.current);
}

void CFastFatRecovery::MarkNeeded(std::uint32_t folder) {
    // The folder and its ancestors, up to the root or a loop of parents.
    std::unordered_set<std::uint32_t> seen;
    // Stops at a cluster without a pending entry, at a parent of rootCluster or below, at a
    // self-parent, or at a repeated cluster. With rootCluster 2, a file in folder 500 under folder
    // 400 under the root marks 500 and then 400.
    for (std::uint32_t x = folder; seen.insert(x).second;) {
        // The walk goes on past folders already needed, but each is added only once.
        if (neededSet_.insert(x).second) neededFolders_.push_back(x);
        const auto pending = pendingFolders_.find(x);
        if (pending == pendingFolders_.end()) return;
        const std::uint32_t parent = pending->second.parent;
        if (parent == x || parent <= geometry_.rootCluster) return;
        x = parent;
    }
}

void CFastFatRecovery::StoreNeededFolders() {
    for (const std::uint32_t cluster : neededFolders_) {
        const auto pending = pendingFolders_.find(cluster);
        // The root and other clusters without a pending entry are never stored as items.
        if (pending == pendingFolders_.end()) continue;
        ScanItem* slot = store_->AppendItem();
        // A full store stops storing every remaining folder.
        if (slot == nullptr) return;
        const std::uint32_t itemIndex = slot->itemIndex;
        *slot = pending->second.record;
        // A folder's record is reset to state 1 and keeps no entry sector or volume base.
        slot->state = 1;
        slot->itemIndex = itemIndex;
        slot->entrySector = 0;
        slot->volumeBase = 0;
        const std::uint32_t parent = pending->second.parent;
        store_->AddRelation(parent, FolderLevel(parent), itemIndex, cluster,
                            results::NameText(slot->name));
    }
}

// Levels are remembered per cluster, so each folder's ".." chain is read once. A folder whose
// first sector cannot be read gets level 0.
std::uint32_t CFastFatRecovery::FolderLevel(std::uint32_t cluster) {
    if (const auto known = levels_.find(cluster); known != levels_.end()) return known->second;
    // The ".." steps from the folder up to the root.
    std::unordered_set<std::uint32_t> seen;
    std::uint32_t level = 0;
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t c = cluster; seen.insert(c).second;) {
        if (!ReadVolumeSectors(geometry_.ClusterFirstSector(c), 1, bytes)) break;
        // The walk stops at the root, at a volume label, or at a sector that does not start with
        // "." and "..".
        if (bytes[kEntryAttributes] == kAttributeVolumeLabel || c == geometry_.rootCluster ||
            bytes[0] != '.' || bytes[32] != '.' || bytes[33] != '.') {
            break;
        }
        ++level;
        // The ".." entry's high and low cluster words, at bytes 20 and 26 of the second entry (32
        // + 20 and 32 + 26).
        const std::uint32_t parent =
            std::uint32_t{platform::LoadLe16(bytes, 52)} << 16 | platform::LoadLe16(bytes, 58);
        if (c == 0) break;
        c = parent;
    }
    levels_[cluster] = level;
    return level;
}

std::uint32_t CFastFatRecovery::ProbeHighWord(
    std::uint16_t lowWord,
    const std::function<bool(std::span<const std::uint8_t>, std::uint64_t)>& matches) {
    std::vector<std::uint8_t> sector;
    // High words are tried upwards from 0, clusters below 2 skipped.
    for (std::uint32_t high = 0; high <= kHighestProbedWord; ++high) {
        const std::uint32_t cluster = high << 16 | lowWord;
        if (cluster < 2) continue;
        const std::uint64_t first = geometry_.ClusterFirstSector(cluster);
        // The first cluster past the area, or the first unreadable sector, ends the probe.
        if (first >= areaEnd_ || !ReadVolumeSectors(first, 1, sector)) break;
        if (matches(sector, first)) return high;
    }
    // No match gives 0, the same as a match at high word 0.
    return 0;
}

std::uint32_t CFastFatRecovery::FindFolderHighWord(std::uint16_t lowWord) {
    // A folder's first sector must start with "." (then a space) and "..".
    return ProbeHighWord(lowWord, [](std::span<const std::uint8_t> sector, std::uint64_t) {
        return sector[0] == '.' && sector[1] == ' ' && sector[32] == '.' && sector[33] == '.';
    });
}

std::uint32_t CFastFatRecovery::FindFileHighWord(const std::string& name, std::uint16_t lowWord) {
    const std::string extension = results::ExtensionOf(name);
    // Without an extension there is no signature to test.
    if (extension.empty()) return 0;
    return ProbeHighWord(lowWord, [&](std::span<const std::uint8_t> sector, std::uint64_t first) {
        return signatures::MatchesExtension(sector, extension, &device_,
                                            static_cast<std::int32_t>(geometry_.bytesPerSector),
                                            first);
    });
}

// Gives 1 whenever the file cannot be checked (no extension, no cluster, unreadable sector), and 0
// only when its first sector does not match its extension's signature.
std::uint32_t CFastFatRecovery::ContentCheck(const ScanItem& item) {
    const std::string extension = results::ExtensionOf(results::NameText(item.name));
    // A file without data clusters cannot be checked.
    if (extension.empty() || item.fsId < 2) return 1;
    const std::uint64_t first = geometry_.ClusterFirstSector(item.fsId);
    std::vector<std::uint8_t> sector;
    if (!ReadVolumeSectors(first, 1, sector)) return 1;
    return signatures::MatchesExtension(sector, extension, &device_,
                                        static_cast<std::int32_t>(geometry_.bytesPerSector), first)
               ? 1
               : 0;
}

Status CFastFatRecovery::BuildUsageMap() {
    if (!opened_) return platform::kErrorUnrecognizedVolume;
    // The map covers only the clusters the area holds, and NextFreeExtent reads it, so
    // BuildUsageMap must come first.
    usageMap_ =
        BuildFatUsageMap(window_, geometry_.type, MappedClusterCount(geometry_, areaSectors_));
    return kSuccess;
}

Status CFastFatRecovery::NextFreeExtent(std::uint64_t& position, std::uint64_t& length) {
    NextFreeFatExtent(usageMap_, geometry_, areaSectors_, position, length);
    return 1;
}

Status CFastFatRecovery::OpenItemData(const ScanItem& item, ItemReader& reader) {
    // The shared pointer keeps the data reader alive for as long as reader.read is kept.
    auto data = std::make_shared<FatItemData>(device_, window_, geometry_);
    // When Open fails, its status is returned and reader is left as it was.
    if (const Status status = data->Open(item); status != kSuccess) return status;
    // Unlike a sequential reader, the offset is passed on to Read.
    reader.read = [data](std::uint64_t offset, std::span<std::uint8_t> buffer,
                         std::size_t& delivered) { return data->Read(offset, buffer, delivered); };
    return kSuccess;
}

}  // namespace korvane::fat
