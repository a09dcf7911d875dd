/*
 * Runs a deep scan of a disk image or a volume and serves its results as a single engine. An
 * optional quick engine (one engine per partition for a partitioned image) reads the file systems
 * first. Three sweeping engines (formatted FAT, formatted NTFS and carving) then read the area
 * buffer by buffer through a router. The sweep covers only the free runs the quick engine reports
 * when its usage map was built in the same sector size, and the whole area otherwise. OpenImage or
 * OpenVolume must come before Scan. Scan resumes from the saved store counts and sweep position
 * when the catalogue holds a scan of the same source. Every engine and device shares one set of
 * unreadable sectors, and each listed item goes back to the engine its source kind names.
 */
#include "deep/professional_recovery.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <filesystem>
#include <optional>

#include "deep/listed_file_starts.h"
#include "deep/read_ahead.h"
#include "deep/sweep_router.h"
#include "disk/read_fully.h"
#include "layout/boot_sector_fit.h"
#include "layout/file_system_recognition.h"
#include "platform/file_time.h"
#include "platform/raw_disk.h"
#include "results/categories.h"
#include "results/listing_order.h"
#include "results/scan_log.h"
#include "results/scan_result_store.h"
#include "results/store_name.h"
#include "results/sweep_state.h"

namespace korvane::deep {
namespace {

using platform::kSuccess;

// Size of one sweep read: 128 sectors of 512 bytes or 16 of 4,096, and at least one sector
// whatever the size.
constexpr std::uint32_t kSweepBufferBytes = 65536;
// The time estimate is refreshed no more often than this.
constexpr std::uint64_t kEstimateIntervalMs = 5000;
// Catalogue disk number of an image's saved scan.
constexpr std::uint32_t kImageDiskNumber = 0;

// The sector size a boot sector at the start of the bytes declares, when
// it is one the engines read in; 0 otherwise.
std::uint32_t DeclaredSectorSize(std::span<const std::uint8_t> start) {
    const std::uint32_t declared = layout::BootSectorBytesPerSector(start);
    // Only 512, 1,024, 2,048 and 4,096 pass: a declared 520 fails the single-bit test and 8,192
    // exceeds the range.
    return declared >= 512 && declared <= 4096 && std::has_single_bit(declared) ? declared : 0;
}

// The boot sector of the area, read as the factory reads it. A boot sector
// whose volume does not fit the area (a cut image, a damaged or hostile
// one) declares nothing: the area is swept whole, in the device's sectors,
// instead of in the sizes and free space of a geometry that cannot be so.
std::uint32_t AreaDeclaredSectorSize(disk::SectorDevice& device, std::uint64_t offset,
                                     std::uint64_t areaBytes) {
    // The probe is zero-filled when built, so bytes a short read does not reach stay zero rather
    // than holding stale data.
    std::vector<std::uint8_t> probe(layout::kProbeBytes);
    std::uint64_t bytesRead = 0;
    disk::ReadChunked(*device.handle, offset, probe.data(), probe.size(), bytesRead);
    // The fit is checked before the size is taken, so a volume larger than the area yields 0 even
    // when its sector size is valid.
    if (layout::BootSectorMisfit(probe, areaBytes)) return 0;
    return DeclaredSectorSize(probe);
}

// The stores of the sweeping engines, in the order of SweepState's counts.
constexpr std::array<std::string_view, results::kSweepStoreCount> kSweepStorePrefixes = {
    results::kFormattedFatStorePrefix, results::kFormattedNtfsStorePrefix,
    results::kCarvingStorePrefix};

// Cuts each sweeping store back to the count saved with the position the
// scan resumes from. 0 or the first error.
Status CutStoresToSavedCounts(const std::string& scanFolder, const results::SweepState& state) {
    // Index i names both the store prefix and its saved count in state.storeCounts.
    for (std::size_t i = 0; i < kSweepStorePrefixes.size(); ++i) {
        std::string name;
        if (results::CScanLog::FindStoreName(kSweepStorePrefixes[i], name, scanFolder) !=
            kSuccess) {
            // A store that is not in the folder has nothing to cut back.
            continue;
        }
        results::CScanResultStore store;
        Status status = store.OpenStoreIn(scanFolder, name);
        // A failure to open or cut one store returns at once and leaves the later stores as they
        // are.
        if (status == kSuccess) status = store.KeepFirst(state.storeCounts[i]);
        if (status != kSuccess) return status;
    }
    return kSuccess;
}

// Keeps the items keep() takes, in order; keep() sees every item once, first
// to last.
template <typename Keep>
void KeepOnly(std::vector<ScanItem>& items, Keep keep) {
    // Compacts in place and keeps the order: for A, B, C where only B is kept, the result is B,
    // with no second vector allocated.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (keep(items[i])) items[kept++] = items[i];
    }
    items.resize(kept);
}

// The catalogue compares image paths exactly: the same image named from
// another folder must still find its scan.
std::string CatalogueImagePath(const std::string& imagePath) {
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists. On an error the path is kept
    // exactly as given.
    const std::filesystem::path full = std::filesystem::weakly_canonical(imagePath, error);
    return error ? imagePath : full.string();
}

}  // namespace

CProfessionalRecovery::CProfessionalRecovery(results::CScanLog& scanLog, QuickEngineMakers makers)
    : scanLog_(scanLog), makers_(std::move(makers)) {}

CProfessionalRecovery::~CProfessionalRecovery() = default;

Status CProfessionalRecovery::OpenImage(const std::string& imagePath, std::uint16_t volumeTag) {
    // The previous quick engine is released before anything can fail, so a failed open never
    // leaves the old one attached.
    quick_.reset();
    isImage_ = true;
    diskNumber_ = kImageDiskNumber;
    firstSector_ = 0;
    volumeTag_ = volumeTag;
    imagePath_ = CatalogueImagePath(imagePath);
    // The set counts in image sectors and is created before the device opens, so the device can
    // share it.
    unreadable_ = std::make_shared<disk::UnreadableSectors>(disk::kImageSectorSize);
    if (const Status status = disk::OpenImageDevice(imagePath_, device_); status != kSuccess) {
        return status;
    }
    // An image of a disk with 4,096-byte sectors keeps its records and
    // directories in those sectors.
    std::unique_ptr<PartitionedQuickScan> partitioned =
        makers_.forDiskImage ? makers_.forDiskImage(imagePath_, volumeTag) : nullptr;
    // Without a partitioned scan the list of partitions stays empty.
    partitions_ = partitioned ? partitioned->PartitionRanges() : std::vector<ntfs::SectorRange>();
    // A partitioned scan's sector size takes priority; otherwise the boot sector at byte 0
    // decides, with the whole image as its area. The result is 0 when neither gives a size the
    // engines read in.
    quickSectorSize_ = partitioned ? partitioned->SectorSize()
                                   : AreaDeclaredSectorSize(
                                         device_, 0, device_.sectorCount * disk::kImageSectorSize);
    // With no declared size, the image is swept in kImageSectorSize sectors.
    sectorSize_ = quickSectorSize_ != 0 ? quickSectorSize_ : disk::kImageSectorSize;
    // sectorCount_ is read after this call, so it counts the sectors chosen above and not the
    // image sectors the device opened with.
    disk::CountImageSectorsIn(device_, sectorSize_);
    sectorCount_ = device_.sectorCount;
    // The lookup uses the canonical path, so the same image named from another folder finds its
    // saved scan.
    resumeAvailable_ = scanLog_.FindImageScan(imagePath_, savedScan_);

    fat_.OpenImageInSectors(imagePath_, sectorSize_, volumeTag);
    // The status OpenImage returns is ntfs_'s; fat_'s open result is not used.
    const Status status = ntfs_.OpenImageInSectors(imagePath_, sectorSize_, volumeTag);
    ntfs_.SetPartitions(partitions_);
    // A partitioned scan becomes the quick engine itself. Without it and without a forImage maker,
    // quick_ stays null, and Scan then sweeps the whole area.
    if (partitioned) {
        quick_ = std::move(partitioned);
    } else if (makers_.forImage) {
        quick_ = makers_.forImage(imagePath_, volumeTag);
    }
    // Called after quick_ is set, so the quick engine also receives the shared set.
    ShareUnreadable();
    return status;
}

Status CProfessionalRecovery::OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                                         std::uint64_t sectorCount, std::uint16_t volumeTag) {
    quick_.reset();
    // A volume has no partitions: partitions left over from an image are dropped here.
    partitions_.clear();
    isImage_ = false;
    diskNumber_ = diskNumber;
    firstSector_ = firstSector;
    sectorCount_ = sectorCount;
    volumeTag_ = volumeTag;
    imagePath_.clear();
    std::unique_ptr<platform::RawDisk> disk;
    if (const Status status = platform::OpenRawDisk(diskNumber, disk); status != kSuccess) {
        return status;
    }
    // A volume is swept in the disk's own sector size; a boot sector's declared size is kept apart
    // in quickSectorSize_.
    sectorSize_ = disk::DiskSectorSize(*disk);
    unreadable_ = std::make_shared<disk::UnreadableSectors>(sectorSize_);
    if (const Status status = disk::OpenDiskDevice(device_, std::move(disk)); status != kSuccess) {
        return status;
    }
    // A sectorCount of 0 means the area runs to the disk's end: firstSector 2,048 on a
    // 1,000,000-sector disk gives 997,952. A start at or past the end leaves 0.
    const std::uint64_t areaSectors = sectorCount != 0 || firstSector >= device_.sectorCount
                                          ? sectorCount
                                          : device_.sectorCount - firstSector;
    // The boot sector is probed at the volume's byte offset, firstSector times the disk's sector
    // size.
    quickSectorSize_ =
        AreaDeclaredSectorSize(device_, firstSector * sectorSize_, areaSectors * sectorSize_);
    // The catalogue is searched with the sectorCount as passed, 0 included, not with the computed
    // area.
    resumeAvailable_ = scanLog_.FindVolumeScan(diskNumber, firstSector, sectorCount, savedScan_);

    fat_.OpenVolume(diskNumber, firstSector, sectorCount, volumeTag);
    const Status status = ntfs_.OpenVolume(diskNumber, firstSector, sectorCount, volumeTag);
    ntfs_.SetPartitions({});
    if (makers_.forVolume)
        quick_ = makers_.forVolume(diskNumber, firstSector, sectorCount, volumeTag);
    ShareUnreadable();
    return status;
}

Status CProfessionalRecovery::OpenSweepDevice(disk::SectorDevice& device) const {
    // A volume's sweep device opens the whole disk, which is why sweep positions add firstSector_.
    if (!isImage_) return disk::OpenDiskDevice(device, diskNumber_);
    if (const Status status = disk::OpenImageDevice(imagePath_, device); status != kSuccess) {
        return status;
    }
    // Recounted so the sweep device's sectors match those of device_.
    disk::CountImageSectorsIn(device, sectorSize_);
    return kSuccess;
}

void CProfessionalRecovery::DiscardSavedScan() {
    // Does nothing when no saved scan was found. Otherwise the folder is deleted and the catalogue
    // written, so a later Scan starts fresh.
    if (!resumeAvailable_) return;
    results::CScanLog& log = scanLog_;
    log.DeleteScan(savedScan_.scanFolder);
    log.SaveScanLog();
    resumeAvailable_ = false;
}

Status CProfessionalRecovery::SetCallbacks(engine::ScanProgressCallback scanCallback,
                                           engine::FileProgressCallback fileCallback, void* context,
                                           int) {
    scanCallback_ = scanCallback;
    fileCallback_ = fileCallback;
    callbackContext_ = context;
    if (quick_) quick_->SetCallbacks(scanCallback, fileCallback, context, kQuickWeight);
    fat_.SetCallbacks(scanCallback, fileCallback, context, kSweepWeight);
    ntfs_.SetCallbacks(scanCallback, fileCallback, context, kSweepWeight);
    carving_.SetCallbacks(scanCallback, fileCallback, context, kSweepWeight);
    return kSuccess;
}

// The store name is unused: whether to resume is decided by the catalogue lookup made when the
// source was opened.
Status CProfessionalRecovery::Scan(const std::string&) {
    results::CScanLog& log = scanLog_;
    const bool resuming = resumeAvailable_;
    const std::string scanFolder = resuming ? savedScan_.scanFolder : log.NewScanFolder();
    for (IFileRecoveryParse* engine : Engines()) {
        // quick_ is null when no maker supplied a quick engine.
        if (engine == nullptr) continue;
        engine->SetScanFolder(scanFolder);
        engine->SetListLiveFiles(listLiveFiles_);
    }
    SetScanFolder(scanFolder);

    bool freeRunsOnly = false;
    if (quick_) {
        // No file callback during the quick phase, only scan progress.
        quick_->SetCallbacks(scanCallback_, nullptr, callbackContext_, kQuickWeight);
        // Free runs are trusted only when the usage map was built and counted in the sweep's
        // sectors. A volume whose boot sector declares 4,096 on a 512-byte disk is swept whole.
        freeRunsOnly = quick_->BuildUsageMap() == kSuccess && quickSectorSize_ == sectorSize_;
        std::string quickStore;
        if (resuming) {
            // A store that is not found leaves the name empty, as for a new scan.
            results::CScanLog::FindStoreName(results::kQuickStorePrefix, quickStore, scanFolder);
        }
        // Only a stop ends the run here: a file system too damaged to list
        // is what the sweep is for.
        if (const Status status = quick_->Scan(quickStore);
            status == platform::RECOVERY_CANCELLED) {
            // A new scan gives its number back; a resumed scan keeps the folder it already had.
            if (!resuming) log.ReturnScanNumber();
            return status;
        }
    }

    if (const Status status = PrepareSweep(resuming, scanFolder); status != kSuccess) {
        if (!resuming) log.ReturnScanNumber();
        return status;
    }
    SweepPosition at = FirstPosition(resuming, freeRunsOnly);
    // Cleared before the sweep, so a second Scan call takes a new folder instead of the saved one.
    resumeAvailable_ = false;
    const Status status = Sweep(at, freeRunsOnly);
    // These run on every outcome, cancellation included, so the stores hold consistent results for
    // SaveState.
    fat_.FinishSweep();
    ntfs_.ResolveFolders();
    if (status == kSuccess && scanCallback_ != nullptr) {
        // The final 100% report is sent only when the sweep completed.
        scanCallback_(callbackContext_, 100, 100, 0, 0, 0, 0, 0);
    }
    // The position is also saved after a cancel, so a later run can resume from it.
    SaveState(at, scanFolder, status == kSuccess);
    return status;
}

std::uint64_t CProfessionalRecovery::ListedFileCount() {
    std::vector<ScanItem> items;
    // The filter lists every known extension plus ".other". The count is taken after duplicates
    // are dropped, so it can be lower than GetItemCount.
    ListByType(results::KnownExtensionsText() + "|.other", items);
    return items.size();
}

Status CProfessionalRecovery::PrepareSweep(bool resuming, const std::string& scanFolder) {
    std::string carvingStore;
    std::string fatStore;
    std::string ntfsStore;
    // Reset so a fresh scan, or a resume whose state cannot be loaded, carves from the start.
    savedCarvedEnd_ = 0;
    if (resuming) {
        // The stores were appended to after the last save; what they hold
        // beyond it is found again from the saved position.
        if (const std::optional<results::SweepState> state = results::LoadSweepState(scanFolder)) {
            if (const Status status = CutStoresToSavedCounts(scanFolder, *state);
                status != kSuccess) {
                return status;
            }
            // When no state loads, savedScan_ keeps the progress the catalogue gave.
            savedScan_.extentStart = state->progress.extentStart;
            savedScan_.extentLength = state->progress.extentLength;
            savedScan_.extentDone = state->progress.extentDone;
            savedScan_.sectorsDone = state->progress.sectorsDone;
            savedScan_.filesFound = state->progress.filesFound;
            savedCarvedEnd_ = state->carvedEnd;
        }
        // A folder that disappeared resumes with empty stores.
        results::CScanLog::FindStoreName(results::kCarvingStorePrefix, carvingStore, scanFolder);
        results::CScanLog::FindStoreName(results::kFormattedFatStorePrefix, fatStore, scanFolder);
        results::CScanLog::FindStoreName(results::kFormattedNtfsStorePrefix, ntfsStore, scanFolder);
    }
    if (carvingStore.empty()) {
        // A fresh carving store is named from its prefix, the area's first sector (0 for an image)
        // and the local time.
        carvingStore = results::MakeStoreName(
            results::kCarvingStorePrefix, isImage_ ? 0 : firstSector_, platform::LocalTimeNow());
    }
    const auto sectorSize = static_cast<std::int32_t>(sectorSize_);
    Status status =
        isImage_
            ? carving_.InitializeForDeepScan(sectorSize, imagePath_, carvingStore, volumeTag_)
            : carving_.InitializeForDeepScan(sectorSize, diskNumber_, carvingStore, volumeTag_);
    // A store without its write buffer still keeps every item.
    const auto failed = [](Status result) {
        // kErrorNotEnoughMemory is not treated as a failure, for each of the three stores.
        return result != kSuccess && result != platform::kErrorNotEnoughMemory;
    };
    if (failed(status)) return status;
    // An empty name, on a fresh scan or when no store is found, is passed through as it is.
    if (status = fat_.BeginSweep(fatStore); failed(status)) return status;
    if (status = ntfs_.OpenFormattedStore(ntfsStore); failed(status)) return status;
    // The carving engine's device opened just now.
    ShareUnreadable();
    fat_.ReadBootSector();
    // Besides the area's own boot sector, FAT boot sectors are read at the start of each partition
    // of an image.
    for (const ntfs::SectorRange& partition : partitions_) fat_.ReadBootSectorAt(partition.first);
    carving_.StartDeepScan();
    return kSuccess;
}

CProfessionalRecovery::Region CProfessionalRecovery::NextFreeRun(std::uint64_t from) {
    std::uint64_t position = from;
    std::uint64_t length = 0;
    // position goes in as the sector to search from and comes back as the start of the extent
    // found.
    quick_->NextFreeExtent(position, length);
    // An empty extent, one before from or one starting at or past the end ends the runs. The
    // length is then clipped to the area: an extent at 900 of length 300 in 1,000 sectors gives
    // {900, 100}.
    if (length == 0 || position < from || position >= sectorCount_) return {};
    return {position, std::min(length, sectorCount_ - position)};
}

CProfessionalRecovery::SweepPosition CProfessionalRecovery::FirstPosition(bool resuming,
                                                                          bool freeRunsOnly) {
    SweepPosition at;
    if (freeRunsOnly) {
        // A first pass only adds up the free sectors for progress; the sweep then starts again
        // from run 0.
        for (Region run = NextFreeRun(0); run.length != 0;
             run = NextFreeRun(run.start + run.length)) {
            at.total += run.length;
        }
        at.region = NextFreeRun(0);
    } else {
        at.total = sectorCount_;
        at.region = {0, sectorCount_};
    }
    if (resuming) {
        // A resume replaces the region and offset with the saved ones. done is clamped so a
        // smaller total cannot fall below it.
        at.region = {savedScan_.extentStart, savedScan_.extentLength};
        at.position = savedScan_.extentDone;
        at.done = std::min(savedScan_.sectorsDone, at.total);
        at.carvedEnd = savedCarvedEnd_;
    }
    return at;
}

Status CProfessionalRecovery::Sweep(SweepPosition& at, bool freeRunsOnly) {
    // Never zero: a sector size above kSweepBufferBytes still reads one sector at a time.
    const std::uint32_t perBuffer = std::max<std::uint32_t>(kSweepBufferBytes / sectorSize_, 1);
    disk::SectorDevice aheadDevice;
    if (const Status status = OpenSweepDevice(aheadDevice); status != kSuccess) return status;
    disk::ShareUnreadable(aheadDevice, unreadable_);
    // The read-ahead reads through its own device, which shares the unreadable set with device_.
    ReadAhead reader(std::move(aheadDevice), sectorSize_);
    // The router continues carving from the saved carved end, which is 0 on a fresh scan.
    SweepRouter router({ntfs_, fat_, carving_}, device_, sectorSize_, at.carvedEnd);
    const std::uint64_t start = platform::TickCount();
    std::uint64_t lastEstimate = start;
    std::uint64_t lastSave = start;
    // Sectors done in earlier runs are excluded from the rate.
    const std::uint64_t doneBefore = at.done;
    // -1 until the first estimate is made.
    std::int32_t secondsLeft = -1;

    while (at.region.length != 0) {
        while (at.position < at.region.length) {
            const std::uint64_t left = at.region.length - at.position;
            const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(perBuffer, left));
            // Sweep positions are relative to the area; reads are absolute on the device, and
            // firstSector_ is 0 for an image.
            const std::uint64_t first = firstSector_ + at.region.start + at.position;
            const std::span<const std::uint8_t> read =
                reader.Read(first, count, firstSector_ + at.region.start + at.region.length);
            BufferOutcome outcome;
            if (!read.empty()) {
                // Whatever goes wrong in one buffer must not end a scan of
                // hours: the sweep goes on with the next.
                try {
                    outcome = router.ScanBuffer(read, first,
                                                {at.done, at.total, secondsLeft, GetItemCount()});
                } catch (...) {
                    outcome = {};
                }
            }
            // Sectors the router leaves unexamined at the buffer's end are read again: of 128
            // sectors with 8 unexamined, 120 are counted and the next read starts at the first of
            // those 8.
            const std::uint64_t advance = count - outcome.unexamined;
            at.position += advance;
            at.done += advance;
            at.carvedEnd = router.CarvedEnd();

            const std::uint64_t now = platform::TickCount();
            if (now - lastEstimate >= kEstimateIntervalMs) {
                lastEstimate = now;
                // Only this run's sectors count: a resumed scan did the rest
                // another time.
                const std::uint64_t seconds = std::max<std::uint64_t>((now - start) / 1000, 1);
                const std::uint64_t rate =
                    std::max<std::uint64_t>((at.done - doneBefore) * sectorSize_ / seconds, 1);
                secondsLeft = static_cast<std::int32_t>(std::min<std::uint64_t>(
                    (at.total - std::min(at.done, at.total)) * sectorSize_ / rate, INT32_MAX));
            }
            // Checked only after the position has advanced. State is not saved here; Scan saves
            // it.
            if (outcome.cancelled) return platform::RECOVERY_CANCELLED;
            if (now - lastSave >= saveIntervalMs_) {
                lastSave = now;
                // A periodic save, so an interrupted scan loses at most about saveIntervalMs_ of
                // work.
                SaveState(at, ScanFolder());
            }
            if (scanCallback_ != nullptr) {
                // A total of 0 reports 100. The value passed is the sweep percentage plus 10, so
                // 50% is reported as 60.
                const std::uint64_t percent =
                    at.total == 0 ? 100 : std::min(at.done, at.total) * 100 / at.total;
                if (const int answer = scanCallback_(
                        callbackContext_, static_cast<int>(percent) + 10, kSweepWeight, secondsLeft,
                        at.done, at.total, GetItemCount(), 0);
                    answer != 0) {
                    // Any nonzero answer from the callback stops the sweep and becomes its status.
                    return answer;
                }
            }
        }
        // In whole-area mode there is only the one region, so the outer loop ends after it.
        at.region = freeRunsOnly ? NextFreeRun(at.region.start + at.region.length) : Region{};
        at.position = 0;
    }
    return kSuccess;
}

void CProfessionalRecovery::SaveState(const SweepPosition& at, const std::string& scanFolder,
                                      bool finished) {
    for (IFileRecoveryParse* engine : Engines()) {
        // The stores are flushed before their counts are recorded, so the counts match what is
        // written.
        if (engine != nullptr) engine->FlushResults();
    }
    // The file count is de-duplicated when the scan has finished and is the raw engine count
    // otherwise.
    const results::SweepState state{
        .progress = {.extentStart = at.region.start,
                     .extentLength = at.region.length,
                     .extentDone = at.position,
                     .sectorsDone = at.done,
                     .filesFound = finished ? ListedFileCount() : GetItemCount()},
        .storeCounts = {static_cast<std::uint32_t>(fat_.GetItemCount()),
                        static_cast<std::uint32_t>(ntfs_.GetItemCount()),
                        static_cast<std::uint32_t>(carving_.GetItemCount())},
        .carvedEnd = at.carvedEnd};
    // The position only counts once the stores it matches are written.
    if (results::SaveSweepState(scanFolder, state) != kSuccess) return;
    // For a volume the image path is empty.
    scanLog_.SaveScanProgress(diskNumber_, firstSector_, sectorCount_, state.progress, scanFolder,
                              isImage_ ? imagePath_ : std::string());
}

std::array<IFileRecoveryParse*, 4> CProfessionalRecovery::Engines() {
    // The first entry is null when there is no quick engine, which every caller checks.
    return {quick_.get(), &fat_, &ntfs_, &carving_};
}

void CProfessionalRecovery::ShareUnreadable() {
    // device_ and every engine, not just one, end up counting into the same set.
    disk::ShareUnreadable(device_, unreadable_);
    for (IFileRecoveryParse* engine : Engines()) {
        if (engine != nullptr) engine->CountUnreadableIn(unreadable_);
    }
}

void CProfessionalRecovery::CountUnreadableIn(
    const std::shared_ptr<disk::UnreadableSectors>& sectors) {
    // A null set, or the one already in use, changes nothing.
    if (sectors == nullptr || sectors == unreadable_) return;
    // Sectors already counted are carried into the adopted set, which then replaces ours
    // everywhere.
    if (unreadable_ != nullptr) sectors->Merge(*unreadable_);
    unreadable_ = sectors;
    ShareUnreadable();
}

std::uint64_t CProfessionalRecovery::UnreadableSectors() {
    return unreadable_ != nullptr ? unreadable_->Count() : 0;
}

std::uint64_t CProfessionalRecovery::OwnUnreadableSectors() {
    // The device's own set plus what each engine counts on its own devices.
    std::uint64_t count = device_.ownUnreadable->Count();
    for (IFileRecoveryParse* engine : Engines()) {
        if (engine != nullptr) count += engine->OwnUnreadableSectors();
    }
    return count;
}

engine::ScanShortfall CProfessionalRecovery::Shortfall() {
    // The carving and quick engines add nothing to the shortfall.
    engine::ScanShortfall shortfall = fat_.Shortfall();
    shortfall += ntfs_.Shortfall();
    return shortfall;
}

std::uint64_t CProfessionalRecovery::GetItemCount() {
    std::uint64_t count = 0;
    for (IFileRecoveryParse* engine : Engines()) {
        if (engine != nullptr) count += engine->GetItemCount();
    }
    return count;
}

IFileRecoveryParse* CProfessionalRecovery::EngineOf(const ScanItem& item) {
    // The three quick kinds all go to quick_, which may be null. An unknown kind gives null, which
    // callers return as invalid parameter.
    switch (item.sourceKind) {
        case results::kSourceQuickNtfs:
        case results::kSourceQuickFat:
        case results::kSourceQuickExFat:
            return quick_.get();
        case results::kSourceFormattedNtfs:
            return &ntfs_;
        case results::kSourceFormattedFat:
            return &fat_;
        case results::kSourceCarving:
            return &carving_;
        default:
            return nullptr;
    }
}

Status CProfessionalRecovery::ListChildren(const ScanItem* folder, std::uint32_t level,
                                           std::vector<ScanItem>& children) {
    if (folder == nullptr) {
        // Only level 0 is valid for the root listing; each engine's status is ignored.
        if (level != 0) return platform::kErrorInvalidParameter;
        // Each engine adds its root and sorts the whole list.
        for (IFileRecoveryParse* engine : Engines()) {
            if (engine != nullptr) engine->ListChildren(nullptr, 0, children);
        }
        return kSuccess;
    }
    IFileRecoveryParse* engine = EngineOf(*folder);
    return engine != nullptr ? engine->ListChildren(folder, level, children)
                             : platform::kErrorInvalidParameter;
}

Status CProfessionalRecovery::CountFiles(const ScanItem* folder, std::uint32_t level,
                                         std::uint32_t& count) {
    if (folder == nullptr) {
        if (level != 0) return platform::kErrorInvalidParameter;
        std::uint32_t total = 0;
        for (IFileRecoveryParse* engine : Engines()) {
            std::uint32_t part = 0;
            // An engine that is missing or fails adds 0.
            if (engine != nullptr) engine->CountFiles(nullptr, 0, part);
            total += part;
        }
        count = total;
        return kSuccess;
    }
    IFileRecoveryParse* engine = EngineOf(*folder);
    return engine != nullptr ? engine->CountFiles(folder, level, count)
                             : platform::kErrorInvalidParameter;
}

Status CProfessionalRecovery::ComposePath(const ScanItem* item, std::string& path,
                                          std::size_t capacity) {
    if (item == nullptr) return platform::kErrorInvalidParameter;
    // Carved items have no folder path: success with the path left unchanged.
    if (item->sourceKind == results::kSourceCarving) return kSuccess;
    IFileRecoveryParse* engine = EngineOf(*item);
    return engine != nullptr ? engine->ComposePath(item, path, capacity)
                             : platform::kErrorInvalidParameter;
}

Status CProfessionalRecovery::RecoverItem(const ScanItem* item, const RecoveryTarget& target,
                                          int levelBase) {
    if (item == nullptr) return platform::kErrorInvalidParameter;
    IFileRecoveryParse* engine = EngineOf(*item);
    return engine != nullptr ? engine->RecoverItem(item, target, levelBase)
                             : platform::kErrorInvalidParameter;
}

Status CProfessionalRecovery::ExtractPreview(const ScanItem* item, std::string& path,
                                             std::uint8_t* memory, std::uint32_t& byteCount,
                                             engine::PreviewProgressCallback callback,
                                             void* context) {
    if (item == nullptr) return platform::kErrorInvalidParameter;
    IFileRecoveryParse* engine = EngineOf(*item);
    return engine != nullptr
               ? engine->ExtractPreview(item, path, memory, byteCount, callback, context)
               : platform::kErrorInvalidParameter;
}

Status CProfessionalRecovery::SetListCallback(engine::ListProgressCallback callback,
                                              void* context) {
    for (IFileRecoveryParse* engine : Engines()) {
        if (engine != nullptr) engine->SetListCallback(callback, context);
    }
    return kSuccess;
}

Status CProfessionalRecovery::ListByType(const std::string& filter, std::vector<ScanItem>& items) {
    std::vector<ScanItem> quick;
    std::vector<ScanItem> formatted;
    std::vector<ScanItem> carved;
    // Statuses are OR'd together, so any engine failing makes the result 1 while the other lists
    // are still used.
    Status read = 0;
    if (quick_) read |= quick_->ListByType(filter, quick);
    // Formatted FAT and NTFS items share one list, FAT first.
    read |= fat_.ListByType(filter, formatted);
    read |= ntfs_.ListByType(filter, formatted);
    read |= carving_.ListByType(filter, carved);

    ListedFileStarts starts(ntfs_, sectorSize_);
    // Finding where a file starts may read its record: only when needed.
    if (!formatted.empty() || !carved.empty()) {
        for (const ScanItem& item : quick) starts.Add(item);
    }
    // Second copies of listed files are dropped where they lie and the
    // lists handed over whole: a large scan's listing is never held twice.
    KeepOnly(formatted, [&starts](const ScanItem& item) { return starts.AddFound(item); });
    KeepOnly(carved, [&starts](const ScanItem& item) { return !starts.IsCarvedCopy(item); });
    results::ListingCollector collector;
    // The lists are handed over in quick, formatted, carved order, and MergeInto then fills items.
    collector.Take(quick);
    collector.Take(formatted);
    collector.Take(carved);
    collector.MergeInto(items);
    return read != 0 ? 1 : 0;
}

}  // namespace korvane::deep
