/*
 * Implements the carving engine. One of the open or deep-scan start calls binds a sector device
 * and creates or reopens a result store, and it must come first because ExamineSector,
 * SetListCallback and the listings depend on that store. The deep scan then feeds sectors to
 * ExamineSector, which asks the signature carver for a file and appends each hit as an item under
 * root key 0. Recovery and preview both read an item back through RunReader, which copies the
 * item's run of consecutive sectors from the same device.
 */
#include "carving/file_type_recovery.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "disk/read_past_errors.h"
#include "platform/file_time.h"
#include "platform/paths.h"
#include "platform/raw_disk.h"
#include "results/callbacks.h"
#include "results/scan_log.h"
#include "results/store_name.h"
#include "signatures/sector_examination.h"

namespace korvane::carving {

// The old store is dropped first, so a failed open leaves the engine without one rather than with
// a stale store.
Status CFileTypeRecovery::OpenImage(const std::string& imagePath, std::uint16_t volumeTag) {
    store_.reset();
    volumeTag_ = volumeTag;
    sectorSize_ = disk::kImageSectorSize;
    if (const Status status = disk::OpenImageDevice(imagePath, device_);
        status != platform::kSuccess) {
        return status;
    }
    return OpenNewStore(0);
}

// The sector count is not used; the store is named after the first sector.
Status CFileTypeRecovery::OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                                     std::uint64_t, std::uint16_t volumeTag) {
    store_.reset();
    volumeTag_ = volumeTag;
    std::unique_ptr<platform::RawDisk> disk;
    if (const Status status = platform::OpenRawDisk(diskNumber, disk);
        status != platform::kSuccess) {
        return status;
    }
    // This must be read before the raw disk is moved into the device on the next line.
    sectorSize_ = disk::DiskSectorSize(*disk);
    if (const Status status = disk::OpenDiskDevice(device_, std::move(disk));
        status != platform::kSuccess) {
        return status;
    }
    return OpenNewStore(firstSector);
}

// The named store is opened as it stands, which lets an interrupted scan resume into the same
// store.
Status CFileTypeRecovery::InitializeForDeepScan(std::int32_t sectorSize, std::uint32_t diskNumber,
                                                const std::string& storeName,
                                                std::uint16_t volumeTag) {
    store_.reset();
    volumeTag_ = volumeTag;
    sectorSize_ = static_cast<std::uint32_t>(sectorSize);
    if (const Status status = disk::OpenDiskDevice(device_, diskNumber);
        status != platform::kSuccess) {
        return status;
    }
    return OpenStore(storeName);
}

Status CFileTypeRecovery::InitializeForDeepScan(std::int32_t sectorSize,
                                                const std::string& imagePath,
                                                const std::string& storeName,
                                                std::uint16_t volumeTag) {
    store_.reset();
    volumeTag_ = volumeTag;
    sectorSize_ = static_cast<std::uint32_t>(sectorSize);
    if (const Status status = disk::OpenImageDevice(imagePath, device_);
        status != platform::kSuccess) {
        return status;
    }
    // The image's sector count is taken with the deep scan's sector size, just set above, rather
    // than the image default.
    disk::CountImageSectorsIn(device_, sectorSize_);
    return OpenStore(storeName);
}

Status CFileTypeRecovery::OpenNewStore(std::uint64_t firstSector) {
    return OpenStore(results::MakeStoreName(results::kCarvingStorePrefix, firstSector,
                                            platform::LocalTimeNow()));
}

Status CFileTypeRecovery::OpenStore(const std::string& name) {
    store_ = std::make_unique<results::CScanResultStore>();
    const Status status = store_->OpenStoreIn(scanFolder_, name);
    // A store without its write buffer still serves what it holds.
    if (status != platform::kSuccess && status != platform::kErrorNotEnoughMemory) store_.reset();
    // Even when the store is kept without its write buffer, the not-enough-memory status still
    // reaches the caller.
    return status;
}

Status CFileTypeRecovery::SetCallbacks(ScanProgressCallback scanCallback,
                                       FileProgressCallback fileCallback, void* context,
                                       int weight) {
    // The same context pointer is handed to both the scan callback and the file callback.
    context_.progressCallback = scanCallback;
    context_.progressContext = context;
    context_.progressWeight = weight;
    fileCallback_ = fileCallback;
    callbackContext_ = context;
    return platform::kSuccess;
}

Status CFileTypeRecovery::ExamineSector(std::int32_t sectorSize, const std::uint8_t* sectorBytes,
                                        std::uint64_t sectorNumber, std::uint64_t sectorsDone,
                                        std::uint64_t sectorsTotal, std::int32_t secondsLeft,
                                        disk::SectorDevice& device, std::uint64_t& skip,
                                        std::uint64_t& filesFound) {
    // The size is checked positive because it becomes the span's length.
    if (sectorSize <= 0 || sectorBytes == nullptr || !store_)
        return platform::kErrorInvalidParameter;
    // These are refreshed on every sector so the recognisers and the progress callback see the
    // current position.
    context_.sectorSize = sectorSize;
    context_.device = &device;
    context_.sectorsDone = sectorsDone;
    context_.sectorsTotal = sectorsTotal;
    context_.secondsLeft = secondsLeft;
    context_.filesFound = filesFound;
    signatures::CarvedFile found;
    const Status status = signatures::CarveSector(
        context_, std::span(sectorBytes, static_cast<std::size_t>(sectorSize)), sectorNumber,
        found);
    // Any other status, such as nothing found or cancelled, leaves the store untouched.
    if (status != platform::kSuccess) return status;

    ScanItem* item = store_->AppendItem();
    if (item == nullptr) return platform::kErrorInvalidParameter;
    item->volumeTag = volumeTag_;
    item->sourceKind = results::kSourceCarving;
    item->isDirectory = 0;
    item->state = 1;
    item->fsId = 0;
    item->clusterSize = -1;
    // A header may declare any size: no file outlasts its source.
    const std::uint64_t bytesLeft =
        sectorNumber < device.sectorCount
            ? (device.sectorCount - sectorNumber) * static_cast<std::uint64_t>(sectorSize)
            : 0;
    item->fileSize = std::min(found.length, bytesLeft);
    item->dataOffset = 0;
    item->entrySector = sectorNumber;
    item->volumeBase = 0;
    const std::string name = signatures::CarvedFileName(sectorNumber, *found.row);
    std::strncpy(item->name, name.c_str(), sizeof item->name - 1);
    // Every item hangs under root key 0, which is the only key ListChildren and CountFiles ask
    // for.
    store_->AddRelation(0, 0, item->itemIndex, 0);

    ++filesFound;
    skip = found.skipSectors;
    return platform::kSuccess;
}

Status CFileTypeRecovery::ListChildren(const ScanItem* folder, std::uint32_t level,
                                       std::vector<ScanItem>& children) {
    // Only the root, with no folder at level 0, is a valid listing here.
    if (folder == nullptr && level != 0) return platform::kErrorInvalidParameter;
    if (!store_) return platform::kSuccess;
    // Flushing first makes items still held in the write buffer show up in the listing.
    store_->Flush();
    // A carved item has no children: success, with the list left as it was.
    if (folder != nullptr) return platform::kSuccess;
    return store_->ListChildren(0, children);
}

Status CFileTypeRecovery::CountFiles(const ScanItem* folder, std::uint32_t level,
                                     std::uint32_t& count) {
    if (folder == nullptr && level != 0) return platform::kErrorInvalidParameter;
    if (!store_) return platform::kSuccess;
    store_->Flush();
    if (folder != nullptr) return platform::kSuccess;
    return store_->CountFiles(0, count);
}

std::uint64_t CFileTypeRecovery::GetItemCount() { return store_ ? store_->ItemCount() : 0; }

Status CFileTypeRecovery::FlushResults() { return store_ ? store_->Flush() : platform::kSuccess; }

engine::ContentReader CFileTypeRecovery::RunReader(const ScanItem& item) {
    return [this, entry = item.entrySector](std::uint64_t offset, std::span<std::uint8_t> buffer,
                                            std::size_t& delivered) {
        delivered = 0;
        // Example: with 512-byte sectors, entry 1000 and offset 1300, the read starts at sector
        // 1002 and skips 276 bytes.
        const std::uint64_t first = entry + offset / sectorSize_;
        const std::size_t skip = static_cast<std::size_t>(offset % sectorSize_);
        // A source that lost its end since the scan (a shortened image) ends
        // the copy there: those sectors are gone, not unreadable.
        std::uint64_t sourceSectors = device_.sectorCount;
        // The size is asked on every read, so a shrunk image is noticed even after the scan.
        if (std::uint64_t bytes = 0; device_.handle->Size(bytes) == platform::kSuccess) {
            sourceSectors = std::min(sourceSectors, bytes / sectorSize_);
        }
        if (first >= sourceSectors) return platform::kErrorReadFault;
        // The count rounds up and is capped at the sectors left. Example: 276 skipped plus a
        // 4096-byte buffer gives (4372 + 511) / 512 = 9 sectors.
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            (skip + buffer.size() + sectorSize_ - 1) / sectorSize_, sourceSectors - first));
        std::vector<std::uint8_t> sectors(std::size_t{count} * sectorSize_);
        // A file's unreadable sectors come as zeros: the rest of it is still
        // worth having, and the device's count tells the file is damaged.
        std::uint32_t unreadable = 0;
        if (const Status status = disk::ReadSectorsPastErrors(count, device_, sectors.data(), first,
                                                              sectorSize_, unreadable);
            status != platform::kSuccess) {
            return status;
        }
        // Continuing the example, min(4096, 9 × 512 − 276) delivers 4096 bytes; near the source's
        // end it delivers fewer.
        delivered = std::min(buffer.size(), std::size_t{count} * sectorSize_ - skip);
        std::memcpy(buffer.data(), sectors.data() + skip, delivered);
        return platform::kSuccess;
    };
}

// The level base is not used. Progress is reported as a percentage of the item's recorded size.
Status CFileTypeRecovery::RecoverItem(const ScanItem* item, const RecoveryTarget& target, int) {
    if (item == nullptr) return platform::kErrorInvalidParameter;
    const std::string destination = target.Path();
    platform::OutputFolder root;
    Status status = platform::OutputFolder::Open(target.folder, root);
    if (status == platform::kSuccess) {
        const std::uint64_t size = item->fileSize;
        std::function<int(std::uint64_t)> progress;
        if (fileCallback_ != nullptr) {
            progress = [&](std::uint64_t done) {
                return fileCallback_(callbackContext_, engine::PercentDone(done, size), 100, 0,
                                     destination.c_str());
            };
        }
        status = engine::WriteRecoveredFile(root, target.relative, size, RunReader(*item), progress);
    }
    // A failure, shown as a positive status, is still reported to the file callback, as complete
    // with that status.
    if (status > 0 && fileCallback_ != nullptr) {
        fileCallback_(callbackContext_, 100, 100, status, destination.c_str());
    }
    return status;
}

Status CFileTypeRecovery::SetListCallback(ListProgressCallback callback, void* context) {
    // Without a store there is nothing to attach the callback to.
    if (!store_) return platform::kErrorInvalidParameter;
    store_->SetListCallback(callback, context);
    return platform::kSuccess;
}

Status CFileTypeRecovery::ListByType(const std::string& filter, std::vector<ScanItem>& items) {
    // Without a store this answers 0, the success value, and leaves the items untouched.
    return store_ ? store_->ListByType(filter, items) : 0;
}

Status CFileTypeRecovery::ExtractPreview(const ScanItem* item, std::string& path,
                                         std::uint8_t* memory, std::uint32_t& byteCount,
                                         PreviewProgressCallback callback, void* context) {
    if (item == nullptr) return platform::kErrorInvalidParameter;
    // The preview reads the same sector run as recovery, and works in the default scan log folder.
    return engine::ExtractPreviewContents(*item, results::DefaultScanLogFolder(), path, memory,
                                          byteCount, callback, context, RunReader(*item));
}

}  // namespace korvane::carving
