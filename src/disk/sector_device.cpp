/*
 * Opens disks and image files as SectorDevices and reads them in whole sectors. Each opener takes
 * ownership of its reader, sets sectorCount from whatever length it can learn, and returns the
 * status of the first query that fails. ReadSectors checks the range against sectorCount and
 * passes the byte range to ReadChunked, reporting only whole sectors. ShareUnreadable and
 * CountImageSectorsIn adjust a device after it has been opened.
 */
#include "disk/sector_device.h"

#include <span>

#include "disk/image_stretch.h"
#include "disk/read_fully.h"

namespace korvane::disk {

Status OpenDiskDevice(SectorDevice& device, std::uint32_t diskNumber) {
    std::unique_ptr<platform::RawDisk> disk;
    if (const Status status = platform::OpenRawDisk(diskNumber, disk);
        status != platform::kSuccess) {
        return status;
    }
    return OpenDiskDevice(device, std::move(disk));
}

Status OpenDiskDevice(SectorDevice& device, std::unique_ptr<platform::RawDisk> disk) {
    platform::DriveGeometry geometry;
    const Status geometryStatus = disk->QueryGeometry(geometry);
    std::uint64_t lengthBytes = 0;
    const bool lengthKnown = geometryStatus == platform::kSuccess &&
                             disk->QueryLength(lengthBytes) == platform::kSuccess &&
                             geometry.bytesPerSector != 0;
    // The handle is stored even when the geometry query fails. The device is then open with
    // sectorCount 0 while the error is returned.
    device.handle = std::move(disk);
    device.sectorCount = 0;
    if (geometryStatus != platform::kSuccess) return geometryStatus;
    // The byte length is preferred: 1,000,204,886,016 bytes at 512 per sector gives 1,953,525,168
    // sectors. With no usable length, cylinders times tracks times sectors is used, multiplied in
    // 64 bits.
    if (lengthKnown) device.sectorCount = lengthBytes / geometry.bytesPerSector;
    if (device.sectorCount == 0) {
        device.sectorCount = static_cast<std::uint64_t>(geometry.cylinders) *
                             geometry.tracksPerCylinder * geometry.sectorsPerTrack;
    }
    return platform::kSuccess;
}

Status OpenImageDevice(const std::string& path, SectorDevice& device) {
    std::unique_ptr<platform::BlockReader> reader;
    if (const Status status = OpenImageReader(path, reader); status != platform::kSuccess) {
        return status;
    }
    return OpenImageDevice(std::move(reader), device);
}

Status OpenImageDevice(std::unique_ptr<platform::BlockReader> reader, SectorDevice& device) {
    std::uint64_t size = 0;
    if (const Status status = reader->Size(size); status != platform::kSuccess) return status;
    device.handle = std::move(reader);
    // A partial last sector is dropped: 1000 bytes gives 1 sector.
    device.sectorCount = size / kImageSectorSize;
    return platform::kSuccess;
}

Status ReadSectors(std::uint32_t count, SectorDevice& device, std::uint8_t* buffer,
                   std::uint64_t firstSector, std::uint32_t sectorSize,
                   std::uint32_t& sectorsRead) {
    // sectorsRead is zeroed first so that a refused request reports none. firstSector is compared
    // before sectorCount - firstSector is taken, so that subtraction cannot wrap, and a range
    // ending exactly at sectorCount passes.
    sectorsRead = 0;
    // A count with the top bit set is refused: it is no real request but a
    // count that went negative in a caller's signed arithmetic, and reading
    // it would run far past the caller's buffer.
    if (!device.IsOpen() || sectorSize == 0 || static_cast<std::int32_t>(count) < 0 ||
        firstSector > device.sectorCount || count > device.sectorCount - firstSector) {
        return platform::kErrorInvalidParameter;
    }
    // The product is taken in 64 bits, so a large count times the sector size does not wrap as
    // 32-bit arithmetic would.
    const std::uint64_t byteCount = std::uint64_t{count} * sectorSize;
    std::uint64_t bytesRead = 0;
    const Status status =
        ReadChunked(*device.handle, firstSector * sectorSize, buffer, byteCount, bytesRead);
    // Only whole sectors count: 1700 bytes read in 512-byte sectors reports 3.
    sectorsRead = static_cast<std::uint32_t>(bytesRead / sectorSize);
    return status;
}

void ShareUnreadable(SectorDevice& device, const std::shared_ptr<UnreadableSectors>& sectors) {
    // A null set or the same set is ignored. Otherwise the device's set is merged in before the
    // pointer is replaced, so sectors counted so far are kept.
    if (sectors == nullptr || sectors == device.unreadable) return;
    sectors->Merge(*device.unreadable);
    device.unreadable = sectors;
}

void CountImageSectorsIn(SectorDevice& device, std::uint32_t sectorSize) {
    // Converts a count of 512-byte sectors through bytes: 9 sectors read at 4096 per sector become
    // 1, since the partial larger sector is dropped.
    if (sectorSize != 0) device.sectorCount = device.sectorCount * kImageSectorSize / sectorSize;
}

std::uint32_t DiskSectorSize(platform::RawDisk& disk) {
    platform::DriveGeometry geometry;
    if (disk.QueryGeometry(geometry) != platform::kSuccess || geometry.bytesPerSector == 0)
        return 512;
    return geometry.bytesPerSector;
}

}  // namespace korvane::disk
