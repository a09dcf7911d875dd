#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/errors.h"

namespace korvane::platform {

// Volumes are named by their block device (a partition such as /dev/sda1);
// Linux gives them no drive letters.

// The file-system name the way the program shows it: "NTFS", "FAT32", "FAT"
// for FAT12 and FAT16, "exFAT", otherwise the name libblkid reports. A
// device without a recognised file system gives kErrorUnrecognizedVolume.
Status VolumeFileSystemName(const std::string& devicePath, std::string& name);
// The file-system label, empty when there is none.
std::string VolumeLabel(const std::string& devicePath);

// Where the volume is mounted, from /proc/self/mountinfo.
std::optional<std::string> MountPointOf(const std::string& devicePath);

// Free bytes of a mounted volume (statvfs of its mount point);
// kErrorNotReady when it is not mounted.
Status VolumeFreeSpace(const std::string& devicePath, std::uint64_t& freeBytes);
// Total and free bytes of the file system holding a path.
Status FileSystemSpaceAt(const std::string& path, std::uint64_t& totalBytes,
                         std::uint64_t& freeBytes);

// Writes out what the volume's caches still hold, so that raw reads of the
// disk beneath see it: the mounted file system, then the partition device.
void FlushVolume(const std::string& devicePath);

}  // namespace korvane::platform
