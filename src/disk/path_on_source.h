#pragma once

#include <cstdint>
#include <string>

#include "platform/disk_table.h"

namespace korvane::disk {

// Whether writing at a path would write onto what is being read: a path
// lies on a stretch of a disk when its file system sits on a partition of
// that disk overlapping the stretch (or on the whole disk, or on a device
// built from such a partition), and when it is the disk's device or a loop
// device's backing file. Used for image outputs and recovery destinations
// alike; the path may not exist yet (its folder answers).
bool PathLiesOnDiskArea(const platform::DiskTableEntry& disk, std::uint64_t firstByte,
                        std::uint64_t byteCount, const std::string& path);

// An image file is opened read-only, so only the image itself, or a file
// system on a loop device backed by it, is written onto it.
bool PathLiesOnImageFile(const std::string& imagePath, const std::string& path);

}  // namespace korvane::disk
