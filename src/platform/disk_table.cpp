/*
 * Enumerates block devices and their partitions by reading sysfs, under roots that environment
 * variables can move to a fake tree. ListDisks walks class/block, keeps the entries IsListedDisk
 * accepts and sorts them by natural name, so a disk number is an index into that order.
 * DiskByNumber rebuilds the list on each call. ListPartitions reads each partition's slot, start
 * and size through ReadSysfsNumber, and PartitionDeviceOfArea joins the two to map an area of a
 * numbered disk to a partition device.
 */
#include "platform/disk_table.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string.h>  // strverscmp

namespace korvane::platform {
namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one both give the fallback.
std::string EnvironmentOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : fallback;
}

// The error-code overload does not throw, so a path that cannot be checked, for example for lack
// of permission, counts as absent.
bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// SCSI peripheral type of CD, DVD and Blu-ray drives.
constexpr const char* kOpticalDriveType = "5";

// Optical drives are not numbered: the program's disk numbers count hard
// disks, the kind of device a physical-drive number names.
bool IsListedDisk(const fs::path& entry) {
    // A partition also appears under class/block but has a partition attribute, which keeps sda1
    // out while sda stays in.
    if (Exists(entry / "partition")) return false;
    if (ReadSysfsAttribute(entry.string(), "device/type") == kOpticalDriveType) return false;
    const std::string name = entry.filename().string();
    // A loop device is listed only while its loop/backing_file reads non-empty; since disk numbers
    // are positions, one attaching or detaching shifts the numbers of the disks sorted after it.
    if (name.starts_with("loop")) return !ReadSysfsAttribute(entry.string(), "loop/backing_file").empty();
    return true;
}

}  // namespace

std::string SysfsRoot() { return EnvironmentOr("KORVANE_SYSFS_ROOT", "/sys"); }
std::string DevRoot() { return EnvironmentOr("KORVANE_DEV_ROOT", "/dev"); }

// Only the first line is read, and trailing newlines and spaces are trimmed, so "1\n" reads as
// "1". A missing file and an empty first line both give an empty string.
std::string ReadSysfsAttribute(const std::string& sysfsPath, const std::string& attribute) {
    std::ifstream stream(fs::path(sysfsPath) / attribute);
    std::string value;
    if (!stream || !std::getline(stream, value)) return {};
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    return value;
}

std::optional<std::uint64_t> ReadSysfsNumber(const std::string& sysfsPath,
                                             const std::string& attribute) {
    const std::string text = ReadSysfsAttribute(sysfsPath, attribute);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, non-digits, overflow and trailing characters all give nothing: "512" gives 512,
    // while "512k" and "-1" give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<DiskTableEntry> ListDisks() {
    std::vector<DiskTableEntry> disks;
    const fs::path blockClass = fs::path(SysfsRoot()) / "class" / "block";
    std::error_code error;
    // An unreadable directory sets error and leaves the loop with nothing to visit, so the result
    // is an empty list rather than an exception.
    for (const auto& entry : fs::directory_iterator(blockClass, error)) {
        if (!IsListedDisk(entry.path())) continue;
        const std::string name = entry.path().filename().string();
        disks.push_back({name, (fs::path(DevRoot()) / name).string(), entry.path().string()});
    }
    // Natural order keeps loop2 before loop10.
    std::sort(disks.begin(), disks.end(), [](const DiskTableEntry& a, const DiskTableEntry& b) {
        return ::strverscmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    return disks;
}

// Each call enumerates afresh, so a number refers to the order at the moment of the call.
std::optional<DiskTableEntry> DiskByNumber(std::uint32_t diskNumber) {
    std::vector<DiskTableEntry> disks = ListDisks();
    // Numbers count from 0: with three disks, 2 is the last and 3 gives nothing.
    if (diskNumber >= disks.size()) return std::nullopt;
    return std::move(disks[diskNumber]);
}

bool IsRemovableEntry(const DiskTableEntry& disk) {
    // The kernel flag decides first; otherwise the resolved device path is searched for a USB or
    // MMC bus segment.
    if (ReadSysfsAttribute(disk.sysfsPath, "removable") == "1") return true;
    std::error_code error;
    // Resolving the class/block link gives the device's place in the device hierarchy, where the
    // bus it hangs off shows in the path.
    const std::string devicePath = fs::canonical(disk.sysfsPath, error).string();
    if (error) return false;
    return devicePath.find("/usb") != std::string::npos ||
           devicePath.find("/mmc") != std::string::npos;
}

std::vector<PartitionTableEntry> ListPartitions(const DiskTableEntry& disk) {
    // The largest count of 512-byte units whose byte offset still fits in 64 bits.
    constexpr std::uint64_t kMaxUnits = UINT64_MAX / 512;
    std::vector<PartitionTableEntry> partitions;
    std::error_code error;
    // The disk's sysfs directory holds its partitions among other entries; those without a
    // readable partition, start and size are dropped by the test below.
    for (const auto& entry : fs::directory_iterator(disk.sysfsPath, error)) {
        const std::string sysfsPath = entry.path().string();
        const auto number = ReadSysfsNumber(sysfsPath, "partition");
        const auto start = ReadSysfsNumber(sysfsPath, "start");
        const auto size = ReadSysfsNumber(sysfsPath, "size");
        // Odd values are left out rather than wrapped when turned into bytes.
        if (!number || !start || !size || *start > kMaxUnits || *size > kMaxUnits - *start) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        partitions.push_back({name, (fs::path(DevRoot()) / name).string(), sysfsPath,
                              static_cast<std::uint32_t>(*number), *start, *size});
    }
    std::sort(partitions.begin(), partitions.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    return partitions;
}

std::optional<std::string> PartitionDeviceOfArea(std::uint32_t diskNumber, std::uint64_t firstSector,
                                                 std::uint32_t sectorSize) {
    const std::optional<DiskTableEntry> disk = DiskByNumber(diskNumber);
    if (!disk) return std::nullopt;
    for (const PartitionTableEntry& partition : ListPartitions(*disk)) {
        // The comparison is in bytes and the first match in slot order wins: a partition with
        // start512 2048 matches first sector 256 on a 4096-byte-sector disk, since 2048 * 512 =
        // 256 * 4096 = 1048576.
        if (partition.start512 * 512 == firstSector * sectorSize) return partition.devicePath;
    }
    return std::nullopt;
}

}  // namespace korvane::platform
