/*
 * Opens a disk by its number in the platform disk table and wraps the opened file in a RawDisk
 * whose reads and size go through a FileBlockReader. Geometry is assembled from four sources. The
 * sector size comes from the kernel or sysfs, and the media type from the sysfs removable flag.
 * Heads and sectors come from the legacy geometry ioctl when the file is a block device, and
 * cylinders are derived from the file length. A file that is not a block device takes its sector
 * size from sysfs and keeps the fallback heads and sectors, so a fake tree can still answer
 * geometry queries.
 */
#include "platform/raw_disk.h"

#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>

#include <string>

#include "platform/disk_table.h"

namespace korvane::platform {
namespace {

// Heads and sectors per track used when the ioctl is unavailable, fails or reports zero; they also
// set the cylinder size below.
constexpr std::uint32_t kFallbackHeads = 255;
constexpr std::uint32_t kFallbackSectorsPerTrack = 63;

// A disk of the table: a block device, or in a fake tree any file.
class TableDisk : public RawDisk {
public:
    TableDisk(DiskTableEntry entry, File file)
        : entry_(std::move(entry)), reader_(std::move(file)) {}

    IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
        return reader_.ReadAt(offset, buffer);
    }
    Status Size(std::uint64_t& size) override { return reader_.Size(size); }

    // Fails with the file's own status, or with kErrorNotReady for a zero length, before any
    // geometry field is written.
    Status QueryGeometry(DriveGeometry& geometry) override {
        File& file = reader_.UnderlyingFile();
        std::uint64_t length = 0;
        if (const Status status = file.Size(length); status != kSuccess) return status;
        // A drive without a medium (an empty card reader) has no geometry.
        if (length == 0) return kErrorNotReady;

        geometry.bytesPerSector = SectorSize();
        geometry.mediaType =
            ReadSysfsAttribute(entry_.sysfsPath, "removable") == "1" ? kMediaTypeRemovable
                                                                     : kMediaTypeFixed;
        geometry.tracksPerCylinder = kFallbackHeads;
        geometry.sectorsPerTrack = kFallbackSectorsPerTrack;
        hd_geometry legacy{};
        // The ioctl answer is taken only when both heads and sectors are nonzero, which also keeps
        // bytesPerCylinder below from being zero.
        if (file.IsBlockDevice() && ::ioctl(file.Descriptor(), HDIO_GETGEO, &legacy) == 0 &&
            legacy.heads != 0 && legacy.sectors != 0) {
            geometry.tracksPerCylinder = legacy.heads;
            geometry.sectorsPerTrack = legacy.sectors;
        }
        // The legacy cylinder field is 16 bits wide, so cylinders always come
        // from the length.
        const std::uint64_t bytesPerCylinder = std::uint64_t{geometry.tracksPerCylinder} *
                                               geometry.sectorsPerTrack * geometry.bytesPerSector;
        // With 512-byte sectors and the fallback 255 by 63, a cylinder holds 8,225,280 bytes, so a
        // 16,450,560-byte disk gives 2 cylinders; a remainder smaller than a cylinder is dropped.
        geometry.cylinders = static_cast<std::int64_t>(length / bytesPerCylinder);
        return kSuccess;
    }

    Status QueryLength(std::uint64_t& bytes) override {
        return reader_.UnderlyingFile().Size(bytes);
    }

    bool IsOnRemovableBus() override { return IsRemovableEntry(entry_); }

private:
    // Prefers the kernel's logical block size; otherwise a sysfs value is taken only if it is a
    // power of two from 512 to 65536, else 512 (4096 passes, while 520 or a missing value fall
    // back).
    std::uint32_t SectorSize() {
        File& file = reader_.UnderlyingFile();
        int logical = 0;
        if (file.IsBlockDevice() && ::ioctl(file.Descriptor(), BLKSSZGET, &logical) == 0 &&
            logical > 0) {
            return static_cast<std::uint32_t>(logical);
        }
        // A fake tree gives the size through the sysfs attribute the kernel
        // also publishes.
        const std::uint64_t fromSysfs =
            ReadSysfsNumber(entry_.sysfsPath, "queue/logical_block_size").value_or(0);
        return (fromSysfs >= 512 && fromSysfs <= 65536 && (fromSysfs & (fromSysfs - 1)) == 0)
                   ? static_cast<std::uint32_t>(fromSysfs)
                   : 512;
    }

    DiskTableEntry entry_;
    FileBlockReader reader_;
};

}  // namespace

// Leaves disk untouched on failure: kErrorFileNotFound for a number outside the table, or the
// status of the failed open.
Status OpenRawDisk(std::uint32_t diskNumber, std::unique_ptr<RawDisk>& disk) {
    std::optional<DiskTableEntry> entry = DiskByNumber(diskNumber);
    if (!entry) return kErrorFileNotFound;
    File file;
    if (const Status status = File::OpenForReading(entry->devicePath, file); status != kSuccess) {
        return status;
    }
    disk = std::make_unique<TableDisk>(std::move(*entry), std::move(file));
    return kSuccess;
}

}  // namespace korvane::platform
