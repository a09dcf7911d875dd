#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::platform {

// A block device of the disk table beneath a file system: a whole disk, or a
// partition of one with its extent in 512-byte units.
struct HoldingDevice {
    std::string name;      // "sda1", or "sda" for a whole disk
    std::string diskName;  // "sda"
    bool isPartition = false;
    std::uint64_t start512 = 0;
    std::uint64_t size512 = 0;
};

// The devices that hold the file system a path lives on (its folder, while
// the path does not exist yet): the device whose number the file system
// reports, found by the "dev" attributes of sysfs, and every device a
// device-mapper or RAID device beneath it is built from. Empty for file
// systems without a block device (tmpfs, overlay).
std::vector<HoldingDevice> DevicesHoldingPath(const std::string& path);

// True when both paths name the same existing file or device node.
bool IsSameFile(const std::string& first, const std::string& second);

}  // namespace korvane::platform
