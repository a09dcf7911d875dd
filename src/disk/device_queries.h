#pragma once

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace korvane::disk {

using platform::Status;

// Each query opens and closes its own handle.

// True for media the drive reports as removable and for disks on a USB or SD
// bus; false for a disk that cannot be opened.
bool IsRemovableDisk(std::uint32_t diskNumber);
Status GetDiskLength(std::uint32_t diskNumber, std::uint64_t& lengthBytes);

// Volumes are named by their partition device (/dev/sda1).
Status GetVolumeFileSystemName(const std::string& volumeDevice, std::string& name);
Status GetVolumeFreeSpace(const std::string& volumeDevice, std::uint64_t& freeBytes);

Status GetImageFileSize(const std::string& path, std::uint64_t& sizeBytes);

// The stamp a resumable scan keeps of its volume, so that a volume written to
// since no longer matches: the free bytes of the partition of disk N that
// starts at the area's first sector. 0 when there is no such partition or it
// is not mounted.
std::uint64_t VolumeStampOfArea(std::uint32_t diskNumber, std::uint64_t firstSector);

}  // namespace korvane::disk
