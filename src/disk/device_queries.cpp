/*
 * Thin wrappers over the platform layer. Each one opens a raw disk, an image reader or a volume
 * query, reports one fact about it, and lets the handle close on return. Failures come back as the
 * platform's status.
 */
#include "disk/device_queries.h"

#include <memory>

#include "disk/image_stretch.h"
#include "disk/sector_device.h"
#include "platform/disk_table.h"
#include "platform/file.h"
#include "platform/raw_disk.h"
#include "platform/volume_info.h"

namespace korvane::disk {

bool IsRemovableDisk(std::uint32_t diskNumber) {
    std::unique_ptr<platform::RawDisk> disk;
    if (platform::OpenRawDisk(diskNumber, disk) != platform::kSuccess) return false;
    platform::DriveGeometry geometry;
    // If the geometry query fails, the bus is asked instead.
    if (disk->QueryGeometry(geometry) == platform::kSuccess &&
        geometry.mediaType == platform::kMediaTypeRemovable) {
        return true;
    }
    return disk->IsOnRemovableBus();
}

Status GetDiskLength(std::uint32_t diskNumber, std::uint64_t& lengthBytes) {
    std::unique_ptr<platform::RawDisk> disk;
    if (const Status status = platform::OpenRawDisk(diskNumber, disk); status != platform::kSuccess) {
        return status;
    }
    return disk->QueryLength(lengthBytes);
}

Status GetVolumeFileSystemName(const std::string& volumeDevice, std::string& name) {
    return platform::VolumeFileSystemName(volumeDevice, name);
}

Status GetVolumeFreeSpace(const std::string& volumeDevice, std::uint64_t& freeBytes) {
    return platform::VolumeFreeSpace(volumeDevice, freeBytes);
}

Status GetImageFileSize(const std::string& path, std::uint64_t& sizeBytes) {
    std::unique_ptr<platform::BlockReader> reader;
    if (const Status status = OpenImageReader(path, reader); status != platform::kSuccess) {
        return status;
    }
    return reader->Size(sizeBytes);
}

std::uint64_t VolumeStampOfArea(std::uint32_t diskNumber, std::uint64_t firstSector) {
    std::unique_ptr<platform::RawDisk> disk;
    if (platform::OpenRawDisk(diskNumber, disk) != platform::kSuccess) return 0;
    // The partition is matched by its start sector, counted in the disk's own sector size.
    const std::optional<std::string> device =
        platform::PartitionDeviceOfArea(diskNumber, firstSector, DiskSectorSize(*disk));
    std::uint64_t freeBytes = 0;
    // Any failure along the way gives 0, the same as a partition that is absent or not mounted.
    if (!device || platform::VolumeFreeSpace(*device, freeBytes) != platform::kSuccess) return 0;
    return freeBytes;
}

}  // namespace korvane::disk
