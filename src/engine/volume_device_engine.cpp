/*
 * Opens the sector device from an image path, a reader of image bytes or a physical disk, then
 * passes the boot sector's place to the derived engine's OpenOnDevice, which decides whether
 * opened_ is set. Each open returns kSuccess at once when already opened, leaving device_ as it
 * was.
 */
#include "engine/volume_device_engine.h"

#include <utility>

#include "platform/raw_disk.h"

namespace korvane::engine {

Status VolumeDeviceEngine::OpenImage(const std::string& imagePath, std::uint16_t volumeTag) {
    if (opened_) return platform::kSuccess;
    if (const Status status = disk::OpenImageDevice(imagePath, device_);
        status != platform::kSuccess) {
        return status;
    }
    // An image starts with its volume, so the boot sector is at byte 0 and the whole device is the
    // area.
    return OpenOnDevice(0, 0, device_.sectorCount, disk::kImageSectorSize, volumeTag);
}

Status VolumeDeviceEngine::OpenReader(std::unique_ptr<platform::BlockReader> reader,
                                      std::uint16_t volumeTag) {
    if (opened_) return platform::kSuccess;
    if (const Status status = disk::OpenImageDevice(std::move(reader), device_);
        status != platform::kSuccess) {
        return status;
    }
    return OpenOnDevice(0, 0, device_.sectorCount, disk::kImageSectorSize, volumeTag);
}

Status VolumeDeviceEngine::OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                                      std::uint64_t sectorCount, std::uint16_t volumeTag) {
    if (opened_) return platform::kSuccess;
    std::unique_ptr<platform::RawDisk> disk;
    if (const Status status = platform::OpenRawDisk(diskNumber, disk);
        status != platform::kSuccess) {
        return status;
    }
    const std::uint32_t diskSectorSize = disk::DiskSectorSize(*disk);
    // OpenOnDevice runs whatever OpenDiskDevice returned; its own failure comes first, and
    // deviceStatus is returned only when it succeeded.
    const Status deviceStatus = disk::OpenDiskDevice(device_, std::move(disk));
    // The boot offset is in bytes: firstSector 2048 with 512-byte sectors puts the boot sector at
    // byte 1,048,576.
    const Status status = OpenOnDevice(firstSector * diskSectorSize, firstSector, sectorCount,
                                       diskSectorSize, volumeTag);
    return status != platform::kSuccess ? status : deviceStatus;
}

}  // namespace korvane::engine
