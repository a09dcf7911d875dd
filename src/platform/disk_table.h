#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::platform {

// Where the disk table looks. KORVANE_SYSFS_ROOT and KORVANE_DEV_ROOT point
// it at a fake tree, so that enumeration and whole scans can run in tests on
// image files standing in for block devices.
std::string SysfsRoot();
std::string DevRoot();

// One whole-disk block device. Its position in ListDisks() is the disk
// number that "PhysicalDrive N" means everywhere in the program.
struct DiskTableEntry {
    std::string name;        // "sda", "nvme0n1", "loop3"
    std::string devicePath;  // DevRoot()/name
    std::string sysfsPath;   // SysfsRoot()/class/block/name
};

// Whole-disk entries of /sys/class/block (partitions and optical drives left
// out, loop devices only while they have a backing file), in natural name
// order.
std::vector<DiskTableEntry> ListDisks();
std::optional<DiskTableEntry> DiskByNumber(std::uint32_t diskNumber);

// A sysfs attribute of an entry, trimmed of its line end; empty when absent.
std::string ReadSysfsAttribute(const std::string& sysfsPath, const std::string& attribute);
// The attribute as an unsigned decimal number; nothing when absent or odd.
std::optional<std::uint64_t> ReadSysfsNumber(const std::string& sysfsPath,
                                             const std::string& attribute);

// The kernel's removable flag, or a device that hangs off a USB or MMC/SD
// bus (USB sticks often report fixed media).
bool IsRemovableEntry(const DiskTableEntry& disk);

}  // namespace korvane::platform

namespace korvane::platform {

// A partition of a disk as sysfs lists it. Positions are in 512-byte units,
// whatever the disk's sector size, as the kernel publishes them.
struct PartitionTableEntry {
    std::string name;        // "sda1"
    std::string devicePath;  // DevRoot()/name
    std::string sysfsPath;
    std::uint32_t number = 0;  // the slot in the partition table
    std::uint64_t start512 = 0;
    std::uint64_t size512 = 0;
};

// The partitions of a disk, in slot order; entries with unreadable values,
// or an extent that does not fit in 64-bit byte offsets, are left out.
std::vector<PartitionTableEntry> ListPartitions(const DiskTableEntry& disk);

// The partition device of disk N whose start is the area's first sector
// (in the disk's sectors of sectorSize bytes): how the program finds the
// volume of an area, since a volume is known by its partition device.
// Nothing when no partition starts there.
std::optional<std::string> PartitionDeviceOfArea(std::uint32_t diskNumber, std::uint64_t firstSector,
                                                 std::uint32_t sectorSize);

}  // namespace korvane::platform
