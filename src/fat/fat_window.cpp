/*
 * Reads FAT entries through a buffer that holds a run of consecutive sectors of the first FAT, and
 * follows cluster chains from those entries. Open sizes the buffer from the geometry and loads it
 * from FAT sector 0. ReadFatEntry works out each entry's byte place and reloads the window at that
 * entry's sector whenever the entry is not wholly inside. Load reads the run, refills unreadable
 * sectors from later FAT copies and zeroes whatever did not read. NextCluster turns entries into
 * successors: end-of-chain marks become 0, and a free cluster runs on into the next free one.
 */
#include "fat/fat_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "disk/read_past_errors.h"
#include "platform/little_endian.h"

namespace korvane::fat {
namespace {

constexpr std::uint32_t kFat32EntryMask = 0x0FFFFFFF;
constexpr std::uint32_t kFat32EndOfChain = 0x0FFFFFF8;
constexpr std::uint32_t kFat16EndOfChain = 0xFFF8;
constexpr std::uint32_t kFat12EndOfChain = 0xFF8;

// Where a cluster's entry lies within the FAT, and how many bytes hold it.
// FAT12 packs two entries into three bytes.
struct EntryPlace {
    std::uint64_t offset;
    std::uint32_t width;
};

// FAT12 puts cluster c at byte c + c/2: cluster 5 lies at 7, and its two bytes hold the 12 bits
// plus 4 bits of a neighbour. FAT32, and any other value of type, takes 4 bytes at c * 4.
EntryPlace PlaceOf(FatType type, std::uint32_t cluster) {
    switch (type) {
        case FatType::kFat12:
            return {std::uint64_t{cluster} + cluster / 2, 2};
        case FatType::kFat16:
            return {std::uint64_t{cluster} * 2, 2};
        case FatType::kFat32:
            break;
    }
    return {std::uint64_t{cluster} * 4, 4};
}

}  // namespace

// FAT12 and FAT16 values are compared as they are. FAT32 masks first, so 0xFFFFFFFF and 0x0FFFFFF8
// both end a chain.
bool IsEndOfChain(FatType type, std::uint32_t value) {
    switch (type) {
        case FatType::kFat12:
            return value >= kFat12EndOfChain;
        case FatType::kFat16:
            return value >= kFat16EndOfChain;
        case FatType::kFat32:
            break;
    }
    return (value & kFat32EntryMask) >= kFat32EndOfChain;
}

Status FatWindow::Open(disk::SectorDevice& device, const FatGeometry& geometry) {
    device_ = &device;
    geometry_ = geometry;
    loaded_ = false;
    // A FAT smaller than the window is held whole in a buffer of its own
    // size; entries past it (a damaged chain) are read by reloading.
    windowBytes_ = kWindowBytes;
    // The cluster bound keeps clusterCount + 1 within 32 bits. Example: FAT16, 1000 clusters,
    // 512-byte sectors. The last entry, cluster 1001, lies at 2002 and ends at 2004, which is 4
    // sectors, so the window is 2048 bytes.
    if (geometry.clusterCount != 0 && geometry.clusterCount < 0x10000000 &&
        geometry.bytesPerSector != 0) {
        const EntryPlace last = PlaceOf(geometry.type, geometry.clusterCount + 1);
        const std::uint64_t sectors =
            (last.offset + last.width + geometry.bytesPerSector - 1) / geometry.bytesPerSector;
        // At least two sectors: a window loaded at the sector holding an entry's first byte then
        // also holds a FAT12 entry that crosses into the next sector.
        windowBytes_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            kWindowBytes, std::max<std::uint64_t>(sectors, 2) * geometry.bytesPerSector));
    }
    // The bytes start uninitialised; Load writes or zeroes all windowBytes_ of them before any
    // entry is read.
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(windowBytes_);
    return Load(0);
}

Status FatWindow::Load(std::uint32_t firstWindowSector) {
    loaded_ = false;
    firstWindowSector_ = firstWindowSector;
    const std::uint32_t sectorSize = geometry_.bytesPerSector;
    const std::uint64_t first = geometry_.firstFatSector + firstWindowSector;
    // A window starting at or past the device's end gets count 0, and with it a read fault and an
    // all-zero buffer.
    const std::uint64_t available = device_->sectorCount > first ? device_->sectorCount - first : 0;
    const auto count =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(windowBytes_ / sectorSize, available));
    // Unreadable sectors of the FAT are read from the next copy that holds
    // them; where none does they read as free entries, as does the rest of
    // a window past the device's end: the chains they held are lost, the
    // rest of the table is not.
    std::uint32_t unreadable = 0;
    std::vector<std::uint32_t> badSectors;
    const Status status =
        count == 0 ? platform::kErrorReadFault
                   : disk::ReadSectorsPastErrors(count, *device_, buffer_.get(), first, sectorSize,
                                                 unreadable, &badSectors);
    // After a failed read, filled is 0 and the whole buffer is cleared. loaded_ stays false, so
    // the next ReadFatEntry loads again.
    const std::size_t filled = status == platform::kSuccess ? std::size_t{count} * sectorSize : 0;
    std::memset(buffer_.get() + filled, 0, windowBytes_ - filled);
    if (status != platform::kSuccess) return status;
    // badSectors are indexes within the window; adding firstWindowSector gives the sector's place
    // within the FAT, which is what the copies are addressed by.
    for (const std::uint32_t bad : badSectors) ReadFromOtherCopies(firstWindowSector + bad, bad);
    loaded_ = true;
    return platform::kSuccess;
}

// Copy n begins sectorsPerFat * n sectors after the first FAT, and copy 0 is the one the window
// read. Example: 200 sectors per FAT, FAT sector 7: copy 1 is read at firstFatSector + 207. Window
// sectors past the FAT's own length have no copy. A sector whose copies all fail keeps what Load
// left in it.
void FatWindow::ReadFromOtherCopies(std::uint32_t fatSector, std::uint32_t windowSector) {
    const std::uint32_t sectorSize = geometry_.bytesPerSector;
    if (fatSector >= geometry_.sectorsPerFat) return;
    std::vector<std::uint8_t> copy(sectorSize);
    for (std::uint32_t next = 1; next < geometry_.fatCount; ++next) {
        const std::uint64_t sector = geometry_.firstFatSector +
                                     std::uint64_t{next} * geometry_.sectorsPerFat + fatSector;
        std::uint32_t unreadable = 0;
        if (disk::ReadSectorsPastErrors(1, *device_, copy.data(), sector, sectorSize,
                                        unreadable) == platform::kSuccess &&
            unreadable == 0) {
            std::memcpy(buffer_.get() + std::size_t{windowSector} * sectorSize, copy.data(),
                        sectorSize);
            return;
        }
    }
}

Status FatWindow::ReadFatEntry(std::uint32_t cluster, std::uint32_t& value) {
    value = 0;
    if (!IsOpen()) {
        value = cluster + 1;
        return platform::kSuccess;
    }
    const EntryPlace place = PlaceOf(geometry_.type, cluster);
    const std::uint64_t windowStart = std::uint64_t{firstWindowSector_} * geometry_.bytesPerSector;
    // Example: FAT32 with 512-byte sectors, cluster 200000. The entry is at byte 800000, so a
    // window not holding it is reloaded from FAT sector 1562.
    if (!loaded_ || place.offset < windowStart ||
        place.offset + place.width > windowStart + windowBytes_) {
        const std::uint64_t sector = place.offset / geometry_.bytesPerSector;
        // Window starts are kept as 32-bit sector indexes.
        if (sector > UINT32_MAX) return platform::kErrorInvalidParameter;
        if (const Status status = Load(static_cast<std::uint32_t>(sector));
            status != platform::kSuccess) {
            return status;
        }
    }
    const std::uint8_t* entry = buffer_.get() + (place.offset - std::uint64_t{firstWindowSector_} *
                                                                    geometry_.bytesPerSector);
    switch (geometry_.type) {
        case FatType::kFat12: {
            const std::uint16_t pair = platform::LoadLe16(entry);
            // Clusters 2 and 3 share bytes 3 to 5. Cluster 2 reads bytes 3 and 4 and keeps the low
            // 12 bits; cluster 3 reads bytes 4 and 5 and keeps the high 12.
            value = cluster % 2 == 0 ? pair & 0x0FFFu : pair >> 4;
            break;
        }
        case FatType::kFat16:
            value = platform::LoadLe16(entry);
            break;
        case FatType::kFat32:
            value = platform::LoadLe32(entry);
            break;
    }
    return platform::kSuccess;
}

Status FatWindow::NextCluster(std::uint32_t cluster, std::uint32_t& next) {
    if (!IsOpen()) {
        next = cluster + 1;
        return platform::kSuccess;
    }
    std::uint32_t value = 0;
    // A failed read leaves value 0, so an unreadable entry takes the free-cluster path below.
    const Status status = ReadFatEntry(cluster, value);
    if (value != 0) {
        // The top four bits of a FAT32 entry are reserved; they are no part
        // of the cluster number.
        if (geometry_.type == FatType::kFat32) value &= kFat32EntryMask;
        // Other nonzero values, reserved marks included, are handed back as the next cluster.
        next = IsEndOfChain(geometry_.type, value) ? 0 : value;
        return status;
    }
    std::uint32_t following = 0;
    const Status followingStatus = ReadFatEntry(cluster + 1, following);
    // Example: clusters 10 and 11 free, 12 in use. NextCluster(10) gives 11, and NextCluster(11)
    // gives 0. The status returned is that of the first read, even when this second read fails.
    next = followingStatus != platform::kSuccess || following == 0 ? cluster + 1 : 0;
    return status;
}

}  // namespace korvane::fat
