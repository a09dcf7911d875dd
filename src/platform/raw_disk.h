#pragma once

#include <cstdint>
#include <memory>

#include "platform/block_reader.h"

namespace korvane::platform {

inline constexpr std::uint32_t kMediaTypeRemovable = 11;
inline constexpr std::uint32_t kMediaTypeFixed = 12;

// The drive geometry record the program asks every disk for.
struct DriveGeometry {
    std::int64_t cylinders = 0;
    std::uint32_t mediaType = kMediaTypeFixed;
    std::uint32_t tracksPerCylinder = 0;
    std::uint32_t sectorsPerTrack = 0;
    std::uint32_t bytesPerSector = 0;
};

// A whole physical disk opened read-only, with the queries the program
// makes of a disk. The interface lets tests stand in disks whose queries
// fail.
class RawDisk : public BlockReader {
public:
    virtual Status QueryGeometry(DriveGeometry& geometry) = 0;
    virtual Status QueryLength(std::uint64_t& bytes) = 0;
    // True when the disk sits on a USB or SD bus.
    virtual bool IsOnRemovableBus() = 0;
};

// Opens disk number N of the platform disk table (DiskByNumber).
Status OpenRawDisk(std::uint32_t diskNumber, std::unique_ptr<RawDisk>& disk);

}  // namespace korvane::platform
