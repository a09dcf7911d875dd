#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "platform/raw_disk.h"
#include "platform/volume_table.h"

namespace korvane::disk {

using platform::Status;

// A disk's geometry and length; length 0 when the length query failed.
struct DiskShape {
    platform::DriveGeometry geometry;
    std::uint64_t lengthBytes = 0;
};

// What the disk enumeration asks of the system. The enumeration's rules
// stay apart from these queries, so that tests can feed it any disks and
// volumes.
class VolumeDiscovery {
public:
    virtual ~VolumeDiscovery() = default;
    // Every volume of every disk; an error when none can be listed at all.
    virtual Status ListVolumes(std::vector<platform::VolumeEntry>& volumes) = 0;
    // Disk numbers run from 0 to DiskCount() - 1.
    virtual std::uint32_t DiskCount() = 0;
    // Opens the disk and asks its geometry and length.
    virtual Status QueryDisk(std::uint32_t diskNumber, DiskShape& shape) = 0;
};

// The queries answered by this machine's disk table (sysfs, libblkid, the
// mount table).
std::unique_ptr<VolumeDiscovery> MakeSystemVolumeDiscovery();

}  // namespace korvane::disk
