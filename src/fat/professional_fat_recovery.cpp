/*
 * Opens the engine on an image file, on any block reader or on a range of a raw disk, each way
 * ending in OpenOnDevice, which sets the area and marks the engine opened so that any later open
 * returns success without changing it. BeginSweep resets every layout, pending file, carry, saved
 * sector and run, then opens the store. Boot sectors read with ReadBootSectorAt add layouts and
 * set the root cluster. The deep scan then hands ExamineDirectoryStart and ExamineDirectorySector
 * its sectors in ascending order, and FinishSweep places what is still waiting. Every read goes
 * through ReadArea, which refuses anything past the area's end.
 */
#include "fat/professional_fat_recovery.h"

#include <algorithm>

#include "fat/fat_item_data.h"
#include "layout/fat_directory_entry.h"
#include "layout/fat_geometry.h"
#include "layout/file_system_recognition.h"
#include "results/store_name.h"

namespace korvane::fat {
namespace {

using platform::kSuccess;

// Boot sectors are read as this many bytes: 8 sectors of 512 bytes, or 1 of 4096; at larger sector
// sizes the division gives 0 and the max makes it 1.
constexpr std::uint32_t kBootBytes = 4096;

}  // namespace

CProfessionalFatRecovery::CProfessionalFatRecovery() = default;
CProfessionalFatRecovery::~CProfessionalFatRecovery() = default;

Status CProfessionalFatRecovery::OpenImage(const std::string& imagePath, std::uint16_t volumeTag) {
    return OpenImageInSectors(imagePath, disk::kImageSectorSize, volumeTag);
}

Status CProfessionalFatRecovery::OpenImageInSectors(const std::string& imagePath,
                                                    std::uint32_t sectorSize,
                                                    std::uint16_t volumeTag) {
    // A second open keeps the first device and area and reports success.
    if (opened_) return kSuccess;
    if (const Status status = disk::OpenImageDevice(imagePath, device_); status != kSuccess) {
        return status;
    }
    // The image is counted in the requested sector size first, because OpenOnDevice takes the
    // area's length from device_.sectorCount.
    disk::CountImageSectorsIn(device_, sectorSize);
    return OpenOnDevice(0, sectorSize, volumeTag);
}

Status CProfessionalFatRecovery::OpenReader(std::unique_ptr<platform::BlockReader> reader,
                                            std::uint16_t volumeTag) {
    if (opened_) return kSuccess;
    if (const Status status = disk::OpenImageDevice(std::move(reader), device_);
        status != kSuccess) {
        return status;
    }
    return OpenOnDevice(0, disk::kImageSectorSize, volumeTag);
}

Status CProfessionalFatRecovery::OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                                            std::uint64_t sectorCount, std::uint16_t volumeTag) {
    if (opened_) return kSuccess;
    std::unique_ptr<platform::RawDisk> disk;
    if (const Status status = platform::OpenRawDisk(diskNumber, disk); status != kSuccess) {
        return status;
    }
    const std::uint32_t sectorSize = disk::DiskSectorSize(*disk);
    if (const Status status = disk::OpenDiskDevice(device_, std::move(disk)); status != kSuccess) {
        return status;
    }
    // The old volume may reach past the area the scan was given: reads are
    // bounded by the disk's end when its length is known.
    const Status status = OpenOnDevice(firstSector, sectorSize, volumeTag);
    // When the disk reports no length past firstSector, OpenOnDevice left the area empty, so the
    // caller's sectorCount bounds it instead; for example, with sectorCount 0 from the disk and
    // firstSector 2048, the area becomes 2048 plus the given count.
    if (device_.sectorCount <= firstSector) areaSectorCount_ = sectorCount;
    return status;
}

Status CProfessionalFatRecovery::OpenOnDevice(std::uint64_t firstSector, std::uint32_t sectorSize,
                                              std::uint16_t volumeTag) {
    areaFirstSector_ = firstSector;
    // The area runs from firstSector to the device's end, or is empty when the device ends at or
    // before it.
    areaSectorCount_ = device_.sectorCount > firstSector ? device_.sectorCount - firstSector : 0;
    sectorSize_ = sectorSize;
    volumeTag_ = volumeTag;
    currentRun_ = {};
    savedRun_ = {};
    opened_ = true;
    return kSuccess;
}

bool CProfessionalFatRecovery::ReadArea(std::uint64_t sector, std::uint32_t count,
                                        std::vector<std::uint8_t>& bytes) {
    // The buffer takes the asked size before the checks, so a refused read still leaves count
    // sectors of room. The end check subtracts rather than adds so that a huge count cannot
    // overflow: with AreaEnd 1000, sector 998 and count 4, 4 > 2 is refused.
    bytes.resize(std::size_t{count} * sectorSize_);
    if (count == 0 || sector >= AreaEnd() || count > AreaEnd() - sector) return false;
    std::uint32_t sectorsRead = 0;
    disk::ReadSectors(count, device_, bytes.data(), sector, sectorSize_, sectorsRead);
    // Only the number of sectors read decides success; the status ReadSectors returns is not
    // looked at.
    return sectorsRead == count;
}

// The store is opened at the area's first sector under the formatted-FAT prefix, so an interrupted
// sweep of the same area can be added to.
Status CProfessionalFatRecovery::BeginSweep(const std::string& storeName) {
    candidates_.Clear();
    pendingFiles_.clear();
    flushedCandidates_ = 0;
    flushDue_ = false;
    carries_.Clear();
    savedSectors_.Clear();
    pendingFolders_.clear();
    neededFolders_.clear();
    currentRun_ = {};
    savedRun_ = {};
    shortfall_ = {};
    return OpenScanStore(storeName, areaFirstSector_, results::kFormattedFatStorePrefix);
}

Status CProfessionalFatRecovery::ReadBootSectorAt(std::uint64_t sector) {
    if (!opened_) return platform::kErrorInvalidParameter;
    const std::uint32_t count = std::max<std::uint32_t>(1, kBootBytes / sectorSize_);
    std::vector<std::uint8_t> boot(std::size_t{count} * sectorSize_);
    std::uint32_t sectorsRead = 0;
    const Status status =
        disk::ReadSectors(count, device_, boot.data(), sector, sectorSize_, sectorsRead);
    // A short read passes on the device's failure, or a read fault when the device reported none.
    if (sectorsRead < count) return status != kSuccess ? status : platform::kErrorReadFault;
    // Bytes that are not a FAT boot sector are no error: no layout is added.
    if (!layout::IsFatBootSector(boot)) return kSuccess;
    const std::optional<FatGeometry> geometry = FatGeometryFromBootSector(boot, 0);
    // The layout is counted in the engine's sectors; a boot sector whose
    // sectors are no whole number of them gives none.
    if (!geometry || geometry->bytesPerSector < sectorSize_ ||
        geometry->bytesPerSector % sectorSize_ != 0) {
        return kSuccess;
    }
    // For example, a boot sector of 4096-byte sectors read by a 512-byte engine gives scale 8, so
    // 4 sectors per cluster become 32 and the data start moves 8 engine sectors per boot sector.
    const std::uint64_t scale = geometry->bytesPerSector / sectorSize_;
    const std::uint64_t sectorsPerCluster = geometry->sectorsPerCluster * scale;
    // A scaled cluster size that does not fit 32 bits gives no layout.
    if (sectorsPerCluster > UINT32_MAX) return kSuccess;
    rootCluster_ = geometry->rootCluster;
    // Each FAT boot sector read replaces the root cluster, so the last one read is in force.
    candidates_.AddBootCandidate(CandidateAt(static_cast<std::uint32_t>(sectorsPerCluster),
                                             sector + geometry->firstDataSector * scale, sector));
    return kSuccess;
}

void CProfessionalFatRecovery::ExamineDirectoryStart(std::span<const std::uint8_t> bytes,
                                                     std::uint64_t sector) {
    // A directory start needs its "." and ".." entries, two entries of bytes.
    if (!store_ || bytes.size() < 2 * kDirectoryEntryBytes) return;
    // The "." entry names the directory's own cluster.
    const std::uint32_t cluster = EntryFirstCluster(bytes);
    // An existing layout is tried first, then pairing with earlier starts, then the folders around
    // this lone start.
    Candidate candidate = candidates_.Find(sector, cluster);
    if (!candidate) {
        candidates_.AddDirectoryStart(cluster, sector, areaFirstSector_);
        candidate = candidates_.Find(sector, cluster);
    }
    // With no other start to pair it with, the folders around it may still
    // tell the layout.
    if (!candidate) candidate = LayoutFromOneStart(bytes, sector, cluster);
    if (candidate) {
        candidates_.Confirm(*candidate);
        // Flushing after confirming lets files that waited for a layout be tried on this one.
        FlushPendingFiles();
        // The sectors after a directory's start continue it.
        currentRun_ = {*candidate, cluster, sector};
    }
    // Bytes no layout places are still parsed, so their files wait as pending ones.
    ParseAndContinue({bytes.begin(), bytes.end()}, candidate, {sector, cluster, sector});
}

void CProfessionalFatRecovery::ExamineDirectorySector(std::span<const std::uint8_t> bytes,
                                                      std::uint64_t sector) {
    if (!store_) return;
    // A sector continuing a carried long name is parsed joined to the carry, at the carry's
    // position and directory, before the run is looked at.
    if (std::optional<JoinedBytes> joined = carries_.Join(bytes, sector)) {
        ParseAndContinue(std::move(joined->bytes), std::nullopt,
                         {joined->sector, joined->directory, sector});
        return;
    }
    // A directory's next cluster usually follows its first: the sector
    // right after the current cluster still belongs to it.
    if (!currentRun_.Empty() && sector >= currentRun_.firstSector &&
        sector - currentRun_.firstSector <= currentRun_.candidate.sectorsPerCluster) {
        ParseAndContinue({bytes.begin(), bytes.end()}, currentRun_.candidate,
                         {currentRun_.firstSector, currentRun_.cluster, sector});
        return;
    }
    ResolveBySector(bytes, sector);
}

void CProfessionalFatRecovery::ResolveBySector(std::span<const std::uint8_t> bytes,
                                               std::uint64_t sector) {
    if (const auto placed = candidates_.Placing(sector)) {
        // The placed sector starts a new run, so the sectors just after it go straight to this
        // layout.
        currentRun_ = {placed->first, placed->second, sector};
        ParseAndContinue({bytes.begin(), bytes.end()}, placed->first,
                         {sector, placed->second, sector});
        return;
    }
    // A sector saved already is no loss; one past the bound is.
    if (!savedSectors_.Save(sector, bytes) &&
        savedSectors_.Bytes() + bytes.size() > SavedSectors::kMaximumBytes) {
        ++shortfall_.sectorsNotKept;
    }
}

Status CProfessionalFatRecovery::FinishSweep() {
    if (!store_) return kSuccess;
    // Saved sectors are resolved first, so whatever they record is there before the needed folders
    // are stored and the pending files flushed.
    ResolveSavedSectors();
    StoreNeededFolders();
    pendingFolders_.clear();
    neededFolders_.clear();
    FlushPendingFiles();
    // A file no flush placed falls back to the layout nearest its own entry sector; one with no
    // layout at all stays unplaced when the list is emptied.
    for (PendingFile& file : pendingFiles_) {
        if (file.placed) continue;
        if (const Candidate candidate = candidates_.Nearest(file.record.entrySector)) {
            PlacePendingFile(file, *candidate);
        }
    }
    pendingFiles_.clear();
    carries_.Clear();
    currentRun_ = {};
    return kSuccess;
}

Status CProfessionalFatRecovery::OpenItemData(const ScanItem& item, ItemReader& reader) {
    // No FAT is left: a file is read from consecutive clusters.
    auto data = std::make_shared<FatItemData>(device_, sectorSize_);
    if (const Status status = data->Open(item); status != kSuccess) return status;
    reader.read = [data](std::uint64_t offset, std::span<std::uint8_t> buffer,
                         std::size_t& delivered) { return data->Read(offset, buffer, delivered); };
    return kSuccess;
}

}  // namespace korvane::fat
