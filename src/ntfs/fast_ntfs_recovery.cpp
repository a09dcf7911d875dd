/*
 * Opens an NTFS volume from an image or from a sector range of a raw disk, then lists its deleted
 * files (and, when live files are listed, those in use) by reading every MFT record along the
 * MFT's runs in chunks of 1024 records. Pass one hands each record to ProcessMftRecord. There
 * RecordItem asks ResolveParentLevel for the parent's level, which queues the parent folders it
 * meets in collectedFolders_. Pass two, ScanFolders, reads those folders' records and records
 * them, which can queue more. Scan and BuildUsageMap refuse to run until an open has set opened_,
 * and NextFreeExtent walks the map BuildUsageMap loaded.
 */
#include "ntfs/fast_ntfs_recovery.h"

#include <algorithm>
#include <memory>
#include <new>

#include "disk/read_fully.h"
#include "engine/preview_extraction.h"
#include "engine/usage_map.h"
#include "layout/ntfs_file_record.h"
#include "ntfs/content_check.h"
#include "ntfs/found_items.h"
#include "ntfs/named_streams.h"
#include "ntfs/nameless_file.h"
#include "ntfs/ntfs_item_data.h"
#include "platform/file_time.h"
#include "platform/raw_disk.h"

namespace korvane::ntfs {
namespace {

using platform::kSuccess;

// A chunk of the MFT holds this many records.
constexpr std::uint32_t kRecordsPerChunk = 1024;
// The seconds-left estimate is recomputed at most once per this many milliseconds.
constexpr std::uint64_t kEstimateIntervalMs = 5000;

}  // namespace

CFastNtfsRecovery::CFastNtfsRecovery() = default;
CFastNtfsRecovery::~CFastNtfsRecovery() = default;

Status CFastNtfsRecovery::OpenImage(const std::string& imagePath, std::uint16_t volumeTag) {
    // Cleared first, so that a failed reopen leaves Scan and BuildUsageMap refusing to run instead
    // of working on the previous volume.
    opened_ = false;
    if (const Status status = disk::OpenImageDevice(imagePath, device_); status != kSuccess) {
        return status;
    }
    // An image holds the volume from its first byte, so the boot sector is at byte 0 and the
    // volume spans the whole device.
    return OpenOnDevice(0, 0, device_.sectorCount, volumeTag);
}

Status CFastNtfsRecovery::OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                                     std::uint64_t sectorCount, std::uint16_t volumeTag) {
    opened_ = false;
    std::unique_ptr<platform::RawDisk> disk;
    if (const Status status = platform::OpenRawDisk(diskNumber, disk); status != kSuccess) {
        return status;
    }
    // The partition's first sector is counted in disk sectors, so the boot sector's byte offset is
    // firstSector times this size: firstSector 2048 on a 512-byte disk gives 1,048,576.
    const std::uint32_t diskSectorSize = disk::DiskSectorSize(*disk);
    const Status deviceStatus = disk::OpenDiskDevice(device_, std::move(disk));
    const Status status =
        OpenOnDevice(firstSector * diskSectorSize, firstSector, sectorCount, volumeTag);
    // An error from opening the volume wins; the device's own status is returned only when the
    // volume opened.
    return status != kSuccess ? status : deviceStatus;
}

Status CFastNtfsRecovery::OpenOnDevice(std::uint64_t bootOffset, std::uint64_t firstSector,
                                       std::uint64_t sectorCount, std::uint16_t volumeTag) {
    firstSector_ = firstSector;
    sectorCount_ = sectorCount;
    volumeTag_ = volumeTag;
    std::vector<std::uint8_t> boot(kBootSectorBytes);
    std::uint64_t bytesRead = 0;
    const Status status =
        disk::ReadChunked(*device_.handle, bootOffset, boot.data(), boot.size(), bytesRead);
    // A short read of the boot sector fails the open; when the read itself reported success, the
    // shortfall is reported as end of file.
    if (bytesRead < boot.size()) return status != kSuccess ? status : platform::kErrorHandleEof;
    if (const Status openStatus = volume_.Open(device_, boot, firstSector);
        openStatus != kSuccess) {
        return openStatus;
    }
    try {
        // One chunk holds kRecordsPerChunk records, which is 1 MiB with 1024-byte records. It is
        // allocated once here and reused by every ScanMft read, and a failed allocation fails the
        // open instead of throwing.
        chunk_.assign(std::size_t{volume_.Parameters().recordSize} * kRecordsPerChunk, 0);
    } catch (const std::bad_alloc&) {
        return platform::kErrorNotEnoughMemory;
    }
    // Set only after every step above has succeeded.
    opened_ = true;
    return kSuccess;
}

Status CFastNtfsRecovery::Scan(const std::string& resumeStoreName) {
    // Folder bookkeeping from an earlier scan is dropped, so that pass two walks only this scan's
    // parents.
    collectedFolders_.clear();
    collectedSet_.clear();
    parentLevels_.Clear();
    // A scan with nowhere to keep what it finds would report nothing found.
    const Status storeStatus = OpenScanStore(resumeStoreName, firstSector_);
    // With a resume store named, the scan ends once the store is open, without reading the MFT; a
    // failure to open the store ends it either way.
    if (!resumeStoreName.empty() || storeStatus != kSuccess) return storeStatus;
    if (!opened_) return platform::kErrorUnrecognizedVolume;
    // An MFT whose own record could not be read (past the end of the
    // source, or no FILE record where the boot sector puts it) leaves
    // nothing to list: that is no volume without deleted files.
    if (volume_.MftRuns().empty()) return platform::kErrorDiskCorrupt;

    bool stopped = false;
    const Status status = ScanMft(stopped);
    // When the callback asked to stop, the folder pass is skipped and the callback's answer is
    // returned.
    if (stopped) return status;
    // Files found before a read error still get their folders.
    ScanFolders();
    if (status != kSuccess || scanCallback_ == nullptr) return status;
    // A final report of 100 percent, whose answer becomes the scan's result.
    return scanCallback_(callbackContext_, 100, weight_, secondsLeft_, 0, 0, 0, 0);
}

Status CFastNtfsRecovery::ReadMftChunk(std::uint64_t sector, std::uint32_t count,
                                       std::uint32_t& sectorsRead) {
    Status status = volume_.ReadSectors(count, chunk_.data(), sector, sectorsRead);
    // A volume cut short in its MFT: read what is there, then say so.
    if (status == platform::kErrorInvalidParameter && sector < device_.sectorCount) {
        const auto available = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(count, device_.sectorCount - sector));
        status = volume_.ReadSectors(available, chunk_.data(), sector, sectorsRead);
        if (status == kSuccess) status = platform::kErrorHandleEof;
    }
    return status;
}

Status CFastNtfsRecovery::ScanMft(bool& stopped) {
    stopped = false;
    const VolumeParameters& parameters = volume_.Parameters();
    const std::uint64_t startTick = platform::TickCount();
    lastEstimateTick_ = startTick;
    secondsLeft_ = -1;
    std::uint64_t total = 0;
    // total also counts sparse runs, so progress reaches total even though those sectors are never
    // read.
    for (const DataRun& run : volume_.MftRuns()) total += run.length * parameters.sectorsPerCluster;
    std::uint64_t done = 0;
    std::uint64_t cluster = 0;
    for (const DataRun& run : volume_.MftRuns()) {
        // cluster is carried from run to run, because each run's start is taken from the previous
        // one through AdvanceCluster.
        cluster = AdvanceCluster(cluster, run);
        const std::uint64_t runSectors = run.length * parameters.sectorsPerCluster;
        const std::uint64_t runStart =
            parameters.firstSector + cluster * parameters.sectorsPerCluster;
        for (std::uint64_t offset = 0; offset < runSectors;) {
            // Each read is at most one chunk and never goes past the run's end: a run of 3000
            // sectors read with 2048-sector chunks gives reads of 2048 and 952.
            const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                chunk_.size() / parameters.bytesPerSector, runSectors - offset));
            std::uint32_t sectorsRead = 0;
            // A sparse run reads nothing, so sectorsRead stays 0 and no records are processed, yet
            // offset and progress still advance.
            const Status status =
                run.sparse ? kSuccess : ReadMftChunk(runStart + offset, count, sectorsRead);
            // The division drops a trailing partial record of a short read.
            const std::uint32_t records = sectorsRead / parameters.sectorsPerRecord;
            for (std::uint32_t i = 0; i < records; ++i) {
                // The number passed is 0 because pass one takes each record's number from its own
                // header.
                ProcessMftRecord(0,
                                 std::span(chunk_).subspan(std::size_t{i} * parameters.recordSize,
                                                           parameters.recordSize),
                                 runStart + offset + std::uint64_t{i} * parameters.sectorsPerRecord,
                                 Pass::kFiles);
            }
            // Records already read are processed before a read error ends the pass.
            if (status != kSuccess) return status;
            offset += count;
            done += count;
            // Any answer other than success from the callback stops the scan and is flagged
            // through stopped.
            if (const Status answer = ReportProgress(done, total, startTick); answer != kSuccess) {
                stopped = true;
                return answer;
            }
        }
    }
    return kSuccess;
}

Status CFastNtfsRecovery::ReportProgress(std::uint64_t done, std::uint64_t total,
                                         std::uint64_t startTick) {
    const std::uint64_t now = platform::TickCount();
    // The estimate is redone only when this engine carries the whole progress weight (weight_
    // 100). Otherwise secondsLeft_ keeps its last value, which is -1 at the start.
    if (now - lastEstimateTick_ >= kEstimateIntervalMs && weight_ == 100) {
        lastEstimateTick_ = now;
        // Example: after 10 s with 2,000,000 of 4,000,000 sectors of 512 bytes done, the rate is
        // 102,400,000 bytes per second, leaving 10 s.
        const std::uint64_t elapsed = (now - startTick) / 1000;
        std::uint64_t rate =
            elapsed == 0 ? 0 : done * volume_.Parameters().bytesPerSector / elapsed;
        // A zero rate, as when nothing is done yet, is raised to 1 so that the division is
        // defined. The result is then capped at the largest int.
        if (rate == 0) rate = 1;
        secondsLeft_ = static_cast<int>(std::min<std::uint64_t>(
            (total - done) * volume_.Parameters().bytesPerSector / rate, 0x7FFFFFFF));
    }
    if (scanCallback_ == nullptr) return kSuccess;
    return scanCallback_(callbackContext_, engine::PercentDone(done, total), weight_, secondsLeft_,
                         0, 0, 0, 0);
}

void CFastNtfsRecovery::ScanFolders() {
    RecordBuffer record;
    const std::uint32_t recordSize = volume_.Parameters().recordSize;
    // The list grows while it is walked: each folder brings its parents.
    for (std::size_t i = 0; i < collectedFolders_.size(); ++i) {
        const std::uint32_t number = collectedFolders_[i];
        const std::uint64_t sector = volume_.RecordSector(number);
        // A folder record that cannot be read is skipped: it becomes neither an item nor a lost
        // folder.
        if (volume_.ReadRecordOnly(sector, record) != kSuccess) continue;
        // The collected number is passed so that an unusable record can still become that number's
        // lost folder.
        ProcessMftRecord(number, std::span(record).first(recordSize), sector, Pass::kFolders);
    }
}

// Records with the directory flag are never listed in pass one, even when live files are listed;
// folders enter the results only in pass two.
bool CFastNtfsRecovery::IsListedFile(std::uint16_t flags) const {
    // A deleted file's record has no flag left; an existing file's is in use.
    return flags == 0 || (listLiveFiles_ && (flags & kRecordFlagDirectory) == 0 &&
                          (flags & kRecordFlagInUse) != 0);
}

void CFastNtfsRecovery::ProcessMftRecord(std::uint32_t number, std::span<std::uint8_t> record,
                                         std::uint64_t sector, Pass pass) {
    const std::uint16_t flags = RecordFlags(record);
    // Pass one drops the records it does not list before any parsing; pass two takes every
    // collected folder's record.
    if (pass == Pass::kFiles && !IsListedFile(flags)) return;
    // In pass two, a parent's record without the directory flag no longer holds that folder, so
    // the folder is shown as lost.
    const bool lostFolder = pass == Pass::kFolders && (flags & kRecordFlagDirectory) == 0;
    if (!IsFileRecord(record)) {
        // A record with no FILE signature has no number of its own, so the collected number names
        // the lost folder.
        if (lostFolder) CreateLostFolder(number);
        return;
    }
    const VolumeParameters& parameters = volume_.Parameters();
    // Fixups are applied in place, in chunk_ or in the caller's buffer, before any attribute is
    // read.
    ApplyFixups(record, parameters.recordSize);
    const MftRecordFacts facts = ReadMftRecordFacts(record);
    if (!facts.firstName) {
        // Only deleted records beyond the system records are kept without a name; live records and
        // system records without $FILE_NAME are dropped.
        if (pass == Pass::kFiles && flags == 0 && facts.recordNumber > kLastSystemRecord) {
            RecordNamelessFile(facts.recordNumber, record, sector);
        }
        return;
    }
    if (lostFolder) {
        CreateLostFolder(facts.recordNumber);
        return;
    }
    // System records never become items, in either pass.
    if (facts.recordNumber <= kLastSystemRecord) return;
    // The files $Extend holds (object ids, quotas, reparse points) are the
    // file system's own, none of them the user's.
    if (flags != 0 && pass == Pass::kFiles && facts.firstName->parentRecord == kLastSystemRecord) {
        return;
    }
    RecordItem(facts, record, sector, pass);
}

ScanItem CFastNtfsRecovery::ItemReadAt(std::uint64_t sector) const {
    ScanItem item{};
    item.volumeTag = volumeTag_;
    item.sourceKind = results::kSourceQuickNtfs;
    item.clusterSize = static_cast<std::int32_t>(volume_.Parameters().ClusterBytes());
    // Where the record was read: its data is found through it.
    item.entrySector = sector;
    item.volumeBase = firstSector_;
    return item;
}

void CFastNtfsRecovery::RecordItem(const MftRecordFacts& facts,
                                   std::span<const std::uint8_t> record, std::uint64_t sector,
                                   Pass pass) {
    ScanItem item = ItemReadAt(sector);
    item.isDirectory = pass == Pass::kFolders ? 1 : 0;
    FillFromRecordFacts(facts, item);
    const std::uint32_t parent = facts.firstName->parentRecord;
    // Resolving the level hands the parent folders it meets to the collecting callback, which
    // queues them for pass two.
    const std::uint32_t level = ResolveParentLevel(parent);
    const bool live = pass == Pass::kFiles && (facts.flags & kRecordFlagInUse) != 0;
    // AppendRecordItem takes item by value, so the state it computes stays in the store. Only a
    // live state is set again on this copy, and the streams inherit it. A deleted file's copy
    // keeps state 0, which RecordStreams turns into 1.
    AppendRecordItem(*store_, volume_, device_, facts, record, item, level, live);
    // Folders get no stream items.
    if (pass != Pass::kFiles) return;
    if (live) item.state = results::kStateLive;
    RecordStreams(item, facts.name, record, parent, level);
}

void CFastNtfsRecovery::RecordNamelessFile(std::uint32_t number,
                                           std::span<const std::uint8_t> record,
                                           std::uint64_t sector) {
    const std::optional<NamelessFile> file = ReadNamelessFile(record);
    // A record that ReadNamelessFile rejects is dropped.
    if (!file) return;
    ScanItem item = ItemReadAt(sector);
    item.fsId = number;
    item.creationTime = file->creationTime;
    item.modifyTime = file->modificationTime;
    item.accessTime = file->accessTime;
    item.fileSize = file->size;
    const std::string name = NamelessFileName(number);
    results::StoreNameText(item.name, name);
    // The content check runs on the record in hand, so the record is not read again.
    item.state = CheckItemContent(volume_, device_, item, record);
    // Its parent is unknown, so it goes in the root at level 0.
    AppendFoundItem(*store_, item, kRootFolderRecord, 0);
    RecordStreams(item, name, record, kRootFolderRecord, 0);
}

void CFastNtfsRecovery::RecordStreams(const ScanItem& file, const std::string& fileName,
                                      std::span<const std::uint8_t> record, std::uint32_t parent,
                                      std::uint32_t level) {
    // Each named stream is a file of its own beside the file, as it was
    // written and is copied on its own. Its name carries no extension of
    // its own to check the data against.
    for (const NamedStream& stream : ReadNamedStreams(volume_, record)) {
        ScanItem item = file;
        // Only the size, state and name differ from the file's item; the times, entry sector and
        // number stay the file's.
        item.fileSize = stream.size;
        // A live file's streams are live too.
        if (item.state != results::kStateLive) item.state = 1;
        results::StoreNameText(item.name, StreamItemName(fileName, stream.name));
        AppendFoundItem(*store_, item, parent, level);
    }
}

void CFastNtfsRecovery::CreateLostFolder(std::uint32_t number) {
    // The number serves both as the name's suffix and as the fsId, and the cluster size is -1.
    AppendLostFolder(*store_, volumeTag_, results::kSourceQuickNtfs, number, number, -1);
}

std::uint32_t CFastNtfsRecovery::ResolveParentLevel(std::uint32_t parent) {
    // One record buffer serves every parent lookup that this resolution makes.
    RecordBuffer record;
    const VolumeParameters& parameters = volume_.Parameters();
    return parentLevels_.LevelOf(
        parent,
        [this](std::uint32_t folder) {
            // The set keeps each folder queued once, and the vector keeps first-met order for
            // ScanFolders.
            if (collectedSet_.insert(folder).second) collectedFolders_.push_back(folder);
        },
        [&](std::uint32_t folder) -> std::optional<std::uint32_t> {
            // A lookup gives a folder's parent, or nothing when its record is unreadable, is not a
            // FILE record, lacks the directory flag or has no $FILE_NAME.
            if (volume_.ReadRecordOnly(volume_.RecordSector(folder), record) != kSuccess) {
                return std::nullopt;
            }
            const std::span<std::uint8_t> bytes = std::span(record).first(parameters.recordSize);
            if (!IsFileRecord(bytes)) return std::nullopt;
            ApplyFixups(bytes, parameters.recordSize);
            if ((RecordFlags(bytes) & kRecordFlagDirectory) == 0) return std::nullopt;
            const MftRecordFacts facts = ReadMftRecordFacts(bytes);
            if (!facts.firstName) return std::nullopt;
            return facts.firstName->parentRecord;
        });
}

Status CFastNtfsRecovery::BuildUsageMap() {
    if (!opened_) return platform::kErrorUnrecognizedVolume;
    const VolumeParameters& parameters = volume_.Parameters();
    // The bitmap's $DATA runs and data size are read from its MFT record.
    const std::uint64_t bitmapSector = volume_.RecordSector(kVolumeBitmapRecord);
    RunList runs;
    if (const Status status = volume_.FindAttributeRuns(bitmapSector, kAttributeData, runs);
        status != kSuccess) {
        return status;
    }
    std::uint64_t byteCount = 0;
    if (const Status status = volume_.DataSizeAt(bitmapSector, byteCount); status != kSuccess) {
        return status;
    }
    std::uint64_t runSectors = 0;
    for (const DataRun& run : runs) runSectors += run.length * parameters.sectorsPerCluster;
    // No volume needs more bitmap than one bit per cluster of its sectors; a
    // damaged run list or size never makes the map larger than that.
    const std::uint64_t neededBytes = sectorCount_ / parameters.sectorsPerCluster / 8 + 1;
    const std::uint64_t capSectors =
        (neededBytes + parameters.bytesPerSector - 1) / parameters.bytesPerSector;
    const std::uint64_t sectors = std::min(runSectors, capSectors);
    std::vector<std::uint8_t> map;
    try {
        map.assign(sectors * parameters.bytesPerSector, 0);
    } catch (const std::bad_alloc&) {
        return platform::kErrorNotEnoughMemory;
    }
    std::uint64_t position = 0;  // in sectors of the map
    std::uint64_t cluster = 0;
    for (const DataRun& run : runs) {
        // Runs beyond the capped map size are not read.
        if (position >= sectors) break;
        cluster = AdvanceCluster(cluster, run);
        const std::uint64_t wanted =
            std::min(run.length * parameters.sectorsPerCluster, sectors - position);
        if (run.sparse) {
            // A sparse run's part of the map stays zero.
            position += wanted;
            continue;
        }
        std::uint32_t sectorsRead = 0;
        volume_.ReadSectors(
            static_cast<std::uint32_t>(wanted), map.data() + position * parameters.bytesPerSector,
            parameters.firstSector + cluster * parameters.sectorsPerCluster, sectorsRead);
        position += sectorsRead;
    }
    // The reads fill whole sectors, so the map is trimmed to the bitmap's data size when that is
    // smaller.
    map.resize(std::min<std::uint64_t>(byteCount, map.size()));
    // Any earlier map is replaced only when this build succeeds.
    usageMap_ = std::move(map);
    return kSuccess;
}

Status CFastNtfsRecovery::NextFreeExtent(std::uint64_t& position, std::uint64_t& length) {
    // The walk is left to NextFreeExtentInMap over the loaded map; the status is always success.
    engine::NextFreeExtentInMap(usageMap_, volume_.Parameters().sectorsPerCluster, sectorCount_,
                                position, length);
    return kSuccess;
}

Status CFastNtfsRecovery::OpenItemData(const ScanItem& item, ItemReader& reader) {
    // Reading is delegated to OpenItemContents on the opened volume.
    return OpenItemContents(volume_, item, reader);
}

}  // namespace korvane::ntfs
