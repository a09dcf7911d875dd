/*
 * Finds the block devices beneath a path's file system by matching the device number from stat
 * against the "dev" attribute of each sysfs block entry, then walking each entry's "slaves" folder
 * to the devices it is built from. FileSystemDeviceOf gives the number, EntriesByDeviceNumber
 * builds the lookup table once before the walk, and Describe turns each entry reached into a
 * HoldingDevice.
 */
#include "platform/path_devices.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "platform/disk_table.h"

namespace korvane::platform {
namespace fs = std::filesystem;
namespace {

std::optional<dev_t> FileSystemDeviceOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return status.st_dev;
    const fs::path folder = fs::path(path).parent_path();
    // A path not yet created is judged by its folder; a bare name such as "out.img" has an empty
    // parent, so the current folder stands in.
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) == 0) return status.st_dev;
    return std::nullopt;
}

// Entries of /sys/class/block by their "dev" attribute ("8:1").
std::map<std::string, fs::path> EntriesByDeviceNumber(const fs::path& blockClass) {
    std::map<std::string, fs::path> entries;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(blockClass, error)) {
        const std::string number = ReadSysfsAttribute(entry.path().string(), "dev");
        // Entries whose "dev" attribute reads empty are left out of the map, so they can never
        // match.
        if (!number.empty()) entries[number] = entry.path();
    }
    return entries;
}

HoldingDevice Describe(const fs::path& entry) {
    HoldingDevice device;
    device.name = entry.filename().string();
    std::error_code error;
    const fs::path real = fs::canonical(entry, error);
    const auto start = ReadSysfsNumber(entry.string(), "start");
    const auto size = ReadSysfsNumber(entry.string(), "size");
    if (!error && ReadSysfsNumber(entry.string(), "partition") && start && size) {
        // A partition's sysfs entry resolves to a folder inside its disk's folder, so the parent's
        // name is the disk: .../block/sda/sda1 gives "sda". Unless the partition, start and size
        // attributes all read, the entry is taken as a whole disk named after itself.
        device.diskName = real.parent_path().filename().string();
        device.isPartition = true;
        device.start512 = *start;
        device.size512 = *size;
    } else {
        device.diskName = device.name;
    }
    return device;
}

}  // namespace

std::vector<HoldingDevice> DevicesHoldingPath(const std::string& path) {
    std::vector<HoldingDevice> devices;
    const std::optional<dev_t> number = FileSystemDeviceOf(path);
    if (!number) return devices;
    const fs::path blockClass = fs::path(SysfsRoot()) / "class" / "block";
    const std::map<std::string, fs::path> entries = EntriesByDeviceNumber(blockClass);
    const auto first = entries.find(std::to_string(::major(*number)) + ":" +
                                    std::to_string(::minor(*number)));
    if (first == entries.end()) return devices;

    std::vector<fs::path> pending{first->second};
    std::set<std::string> seen;
    while (!pending.empty()) {
        const fs::path entry = pending.back();
        pending.pop_back();
        // Names already described are skipped, so a device reached through two parents, such as
        // one disk beneath two mapped devices, appears once.
        if (!seen.insert(entry.filename().string()).second) continue;
        devices.push_back(Describe(entry));
        std::error_code error;
        for (const auto& slave : fs::directory_iterator(entry / "slaves", error)) {
            pending.push_back(blockClass / slave.path().filename());
        }
    }
    return devices;
}

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat a {}, b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace korvane::platform
