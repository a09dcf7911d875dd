#pragma once

#include <cstdint>
#include <vector>

#include "disk/sector_device.h"

namespace korvane::disk {

// After this many unreadable sectors in a row the rest of a read is not
// tried: each failed read of a dying disk can take seconds, and a dead
// stretch must cost a bounded number of them.
inline constexpr std::uint32_t kFailuresBeforeSkipping = 8;

// Reads count sectors from firstSector as ReadSectors does, but a failed read
// does not end it: the rest is asked for again, in one request where it may
// be whole (at the start and after a bad sector), else sector by sector,
// once. Sectors that stay unreadable, and those skipped after
// kFailuresBeforeSkipping failures in a row, come as zeros; unreadable
// counts them, and so does device.unreadableSectors, once for each sector
// (a sector that failed is not asked for again); badSectors, when given,
// receives their places in the buffer (0 for its first sector), in order,
// for callers to which zeros mean something. 87 without reading when the
// range ends past the device, else 0.
Status ReadSectorsPastErrors(std::uint32_t count, SectorDevice& device, std::uint8_t* buffer,
                             std::uint64_t firstSector, std::uint32_t sectorSize,
                             std::uint32_t& unreadable,
                             std::vector<std::uint32_t>* badSectors = nullptr);

// The same for the sectors from..count of a buffer whose sectors before from
// were read already and whose read failed at from; firstSector is the
// buffer's first. Answers the sectors that came as zeros.
std::uint32_t ReadRestPastErrors(std::uint32_t from, std::uint32_t count, SectorDevice& device,
                                 std::uint8_t* buffer, std::uint64_t firstSector,
                                 std::uint32_t sectorSize,
                                 std::vector<std::uint32_t>* badSectors = nullptr);

}  // namespace korvane::disk
