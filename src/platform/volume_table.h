#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/volume_info.h"

namespace korvane::platform {

// A partition of a disk of the table, or a file system written on a disk
// without a partition table, with what the disk enumeration needs to know.
struct VolumeEntry {
    std::string devicePath;  // the partition's device, or the disk's
    std::uint32_t diskNumber = 0;
    std::uint32_t partitionNumber = 0;  // 0 for a file system on the whole disk
    std::uint64_t startBytes = 0;
    std::uint64_t lengthBytes = 0;
    // The type byte of an MBR slot; 0 on GPT disks and without a table.
    std::uint8_t partitionType = 0;
    VolumeIdentity identity;  // empty names when no file system was recognised
    std::optional<FileSystemSpace> mountedSpace;  // while the volume is mounted
};

// The volumes of every disk of the table, disk by disk. Disks that cannot be
// opened, and the containers of logical partitions, give none.
// kErrorPathNotFound when the table itself cannot be read.
Status ListVolumes(std::vector<VolumeEntry>& volumes);

}  // namespace korvane::platform
