/*
 * Builds the list of volumes on the disks of the disk table. For each disk, the partitions the
 * kernel lists are joined, by partition number, with the slot types and extended flags libblkid
 * reads from the partition table. Extended containers are left out, and each remaining partition
 * is probed for its file system and, when mounted, its space. A disk without partitions counts as
 * one volume only if a file system is found on it whole.
 */
#include "platform/volume_table.h"

#include <blkid/blkid.h>

#include <filesystem>
#include <map>
#include <memory>

#include "platform/disk_table.h"
#include "platform/file.h"

namespace korvane::platform {
namespace {

struct ProbeDeleter {
    void operator()(blkid_struct_probe* probe) const { blkid_free_probe(probe); }
};

// The type byte of one table slot and whether the table marks it as extended.
struct PartitionSlot {
    std::uint8_t type = 0;
    bool extended = false;
};

// The slots of the disk's partition table by partition number, as the
// kernel numbers them in sysfs; empty without a table libblkid knows.
std::map<std::uint32_t, PartitionSlot> ReadPartitionSlots(const File& disk) {
    std::map<std::uint32_t, PartitionSlot> slots;
    std::unique_ptr<blkid_struct_probe, ProbeDeleter> probe(blkid_new_probe());
    if (!probe || blkid_probe_set_device(probe.get(), disk.Descriptor(), 0, 0) != 0) return slots;
    // Superblock probing is turned off so that only the partition table is read.
    blkid_probe_enable_superblocks(probe.get(), 0);
    blkid_probe_enable_partitions(probe.get(), 1);
    blkid_partlist list = blkid_probe_get_partitions(probe.get());
    if (list == nullptr) return slots;
    const int count = blkid_partlist_numof_partitions(list);
    for (int i = 0; i < count; ++i) {
        blkid_partition partition = blkid_partlist_get_partition(list, i);
        const int number = blkid_partition_get_partno(partition);
        // Entries without a positive number cannot be matched to the kernel's partitions and are
        // skipped.
        if (number <= 0) continue;
        // GPT slots carry a type GUID instead, for which libblkid answers 0.
        slots[static_cast<std::uint32_t>(number)] = {
            static_cast<std::uint8_t>(blkid_partition_get_type(partition)),
            blkid_partition_is_extended(partition) != 0};
    }
    return slots;
}

void AddVolumesOfDisk(const DiskTableEntry& disk, std::uint32_t diskNumber,
                      std::vector<VolumeEntry>& volumes) {
    File device;
    std::uint64_t diskBytes = 0;
    // A disk that cannot be opened or sized adds nothing and does not stop the listing of other
    // disks.
    if (File::OpenForReading(disk.devicePath, device) != kSuccess ||
        device.Size(diskBytes) != kSuccess) {
        return;
    }
    const std::vector<PartitionTableEntry> partitions = ListPartitions(disk);
    if (partitions.empty()) {
        // A file system written straight onto the disk, as many memory
        // cards and sticks carry one.
        VolumeEntry volume{disk.devicePath, diskNumber, 0, 0, diskBytes};
        // Unlike a partition, a whole disk with no recognized file system is not listed at all.
        if (IdentifyVolume(device, 0, diskBytes, volume.identity) != kSuccess) return;
        FileSystemSpace space;
        if (MountedVolumeSpace(disk.devicePath, space) == kSuccess) volume.mountedSpace = space;
        volumes.push_back(std::move(volume));
        return;
    }
    const std::map<std::uint32_t, PartitionSlot> slots = ReadPartitionSlots(device);
    for (const PartitionTableEntry& partition : partitions) {
        const auto slot = slots.find(partition.number);
        // A slot the table marks as extended is not listed as a volume.
        if (slot != slots.end() && slot->second.extended) continue;
        VolumeEntry volume{partition.devicePath, diskNumber, partition.number,
                           partition.start512 * 512, partition.size512 * 512};
        if (slot != slots.end()) volume.partitionType = slot->second.type;
        // A zero-length partition is listed without probing; a failed probe also keeps the
        // partition, with an empty identity.
        if (volume.lengthBytes != 0) {
            IdentifyVolume(device, volume.startBytes, volume.lengthBytes, volume.identity);
        }
        FileSystemSpace space;
        if (MountedVolumeSpace(partition.devicePath, space) == kSuccess) {
            volume.mountedSpace = space;
        }
        volumes.push_back(std::move(volume));
    }
}

}  // namespace

Status ListVolumes(std::vector<VolumeEntry>& volumes) {
    volumes.clear();
    std::error_code error;
    // Without the sysfs block class there are no disks to list, and this is reported as an error
    // rather than as an empty list.
    if (!std::filesystem::is_directory(std::filesystem::path(SysfsRoot()) / "class" / "block",
                                       error)) {
        return kErrorPathNotFound;
    }
    const std::vector<DiskTableEntry> disks = ListDisks();
    // The index in the disk list becomes the disk number of each of its volumes.
    for (std::uint32_t number = 0; number < disks.size(); ++number) {
        AddVolumesOfDisk(disks[number], number, volumes);
    }
    return kSuccess;
}

}  // namespace korvane::platform
