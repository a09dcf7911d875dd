#include "disk/path_on_source.h"

#include <algorithm>

#include "platform/path_devices.h"

namespace korvane::disk {
namespace {

bool Overlaps(std::uint64_t firstStart, std::uint64_t firstLength, std::uint64_t secondStart,
              std::uint64_t secondLength) {
    return firstStart < secondStart + secondLength && secondStart < firstStart + firstLength;
}

std::string LoopBackingFile(const std::string& sysfsPath) {
    return platform::ReadSysfsAttribute(sysfsPath, "loop/backing_file");
}

}  // namespace

bool PathLiesOnDiskArea(const platform::DiskTableEntry& disk, std::uint64_t firstByte,
                        std::uint64_t byteCount, const std::string& path) {
    const std::string backingFile = LoopBackingFile(disk.sysfsPath);
    if (platform::IsSameFile(path, disk.devicePath) ||
        (!backingFile.empty() && platform::IsSameFile(path, backingFile))) {
        return true;
    }
    const auto holders = platform::DevicesHoldingPath(path);
    return std::any_of(holders.begin(), holders.end(), [&](const platform::HoldingDevice& device) {
        return device.diskName == disk.name &&
               (!device.isPartition ||
                Overlaps(device.start512 * 512, device.size512 * 512, firstByte, byteCount));
    });
}

bool PathLiesOnImageFile(const std::string& imagePath, const std::string& path) {
    if (platform::IsSameFile(path, imagePath)) return true;
    const auto holders = platform::DevicesHoldingPath(path);
    return std::any_of(holders.begin(), holders.end(), [&](const platform::HoldingDevice& device) {
        const std::string backingFile =
            LoopBackingFile(platform::SysfsRoot() + "/class/block/" + device.diskName);
        return !backingFile.empty() && platform::IsSameFile(imagePath, backingFile);
    });
}

}  // namespace korvane::disk
