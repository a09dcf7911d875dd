#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "disk/unreadable_sectors.h"

#include "platform/block_reader.h"
#include "platform/errors.h"
#include "platform/raw_disk.h"

namespace korvane::disk {

using platform::Status;

// Requests to the system never ask for more than this; larger reads are
// continued request by request.
inline constexpr std::uint32_t kMaxRequestBytes = 65536;
inline constexpr std::uint32_t kImageSectorSize = 512;

// An open disk or image file and its length in sectors. The sector size is
// not part of the device: every read names it, because engines read with
// the sector size of the boot sector they found.
struct SectorDevice {
    std::unique_ptr<platform::BlockReader> handle;
    // Sectors of the whole disk, or of the image in 512-byte sectors.
    std::uint64_t sectorCount = 0;
    // The sectors that reads going on past errors (ReadSectorsPastErrors)
    // gave as zeros, each counted once: those tried and failed, not to be
    // asked for again, as each failed read of a dying disk can take seconds,
    // and those skipped in a dead stretch. Its own, or shared with the other
    // devices reading the same source (ShareUnreadable).
    std::shared_ptr<UnreadableSectors> unreadable = std::make_shared<UnreadableSectors>();
    // The sectors this device's reads gave as zeros, by sector number, each
    // counted once: what a recovery adds is the part of its file that did
    // not read, which the shared set may have held from another reader.
    std::unique_ptr<UnreadableSectors> ownUnreadable = std::make_unique<UnreadableSectors>(1);

    bool IsOpen() const { return handle != nullptr; }
    void Close() {
        handle.reset();
        sectorCount = 0;
        unreadable = std::make_shared<UnreadableSectors>();
        ownUnreadable = std::make_unique<UnreadableSectors>(1);
    }
};

// From now on the device counts its unreadable sectors in the set given,
// which takes those it counted so far.
void ShareUnreadable(SectorDevice& device, const std::shared_ptr<UnreadableSectors>& sectors);

// Opens physical disk N of the platform disk table read-only.
Status OpenDiskDevice(SectorDevice& device, std::uint32_t diskNumber);
// The same on a disk already opened; tests pass disks whose queries fail.
Status OpenDiskDevice(SectorDevice& device, std::unique_ptr<platform::RawDisk> disk);

// Opens an image file, or a stretch of one (disk/image_stretch.h),
// read-only; a partial last sector is not counted.
Status OpenImageDevice(const std::string& path, SectorDevice& device);
// The same on any reader of an image's bytes (buffers, failing readers).
Status OpenImageDevice(std::unique_ptr<platform::BlockReader> reader, SectorDevice& device);

// An image read in sectors of another size than 512 (the size its boot
// sector declares) counts its whole sectors of that size.
void CountImageSectorsIn(SectorDevice& device, std::uint32_t sectorSize);

// Reads count sectors from firstSector. 87 without reading when the range
// ends past sectorCount; 30 when a request fails or returns nothing, with
// the whole sectors read before it reported; 0 otherwise.
Status ReadSectors(std::uint32_t count, SectorDevice& device, std::uint8_t* buffer,
                   std::uint64_t firstSector, std::uint32_t sectorSize, std::uint32_t& sectorsRead);

// The disk's bytes per sector from its drive geometry; 512 when the query
// fails.
std::uint32_t DiskSectorSize(platform::RawDisk& disk);

}  // namespace korvane::disk
