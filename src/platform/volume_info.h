#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/file.h"

namespace korvane::platform {

// Volumes are named by their block device (a partition such as /dev/sda1).

// The file system found in a stretch of a disk or volume, with the names the
// program shows: "NTFS", "FAT32", "FAT" for FAT12 and FAT16, "exFAT",
// otherwise the name libblkid reports.
struct VolumeIdentity {
    std::string fileSystem;
    std::string label;  // empty when there is none
};

// Recognises the file system of length bytes from offset of an open disk or
// volume (length 0: up to its end); kErrorUnrecognizedVolume when there is
// none or it cannot be read.
Status IdentifyVolume(const File& device, std::uint64_t offset, std::uint64_t length,
                      VolumeIdentity& identity);

// The same for a whole device or image file.
Status VolumeFileSystemName(const std::string& devicePath, std::string& name);
std::string VolumeLabel(const std::string& devicePath);

// Where the volume is mounted, from /proc/self/mountinfo.
std::optional<std::string> MountPointOf(const std::string& devicePath);

struct FileSystemSpace {
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;       // all free blocks
    std::uint64_t availableBytes = 0;  // what an unprivileged user may still fill
};
// The space of the file system holding a path.
Status FileSystemSpaceAt(const std::string& path, FileSystemSpace& space);
// The space of a mounted volume; kErrorNotReady when it is not mounted.
Status MountedVolumeSpace(const std::string& devicePath, FileSystemSpace& space);
// Free bytes of a mounted volume as the user may fill them.
Status VolumeFreeSpace(const std::string& devicePath, std::uint64_t& freeBytes);

// Writes out what the volume's caches still hold, so that raw reads of the
// disk beneath see it: the mounted file system, then the partition device.
void FlushVolume(const std::string& devicePath);

}  // namespace korvane::platform
