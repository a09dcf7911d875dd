#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "carving/file_type_recovery.h"
#include "disk/sector_device.h"
#include "fat/professional_fat_recovery.h"
#include "ntfs/professional_ntfs_recovery.h"

namespace korvane::deep {

// The engines a deep scan's sweep hands its sectors to.
struct SweepEngines {
    ntfs::CProfessionalNtfsRecovery& ntfs;
    fat::CProfessionalFatRecovery& fat;
    carving::CFileTypeRecovery& carving;
};

// What the carving engine's measuring walks report as their progress.
struct SweepFigures {
    std::uint64_t sectorsDone = 0;
    std::uint64_t sectorsTotal = 0;
    std::int32_t secondsLeft = -1;
    std::uint64_t filesFound = 0;
};

// How a buffer's examination ended.
struct BufferOutcome {
    // Sectors after the buffer's end that a carved file covers (skipped
    // without being examined); negative after a stop: the sectors from the
    // one being measured to the buffer's end, so that the sweep's position
    // comes back to that sector.
    std::int64_t carry = 0;
    bool cancelled = false;
};

// The size of the NTFS file records the sweep looks for: two sectors, or
// one when sectors are larger than 512 bytes.
std::uint32_t AssumedRecordSize(std::uint32_t sectorSize);

// Routes every sector of the sweep to exactly one engine: NTFS file records
// (other than folders) to the formatted NTFS engine, the first sector of a
// FAT directory and other directory-entry sectors to the formatted FAT
// engine, everything else to carving, which may swallow the sectors of the
// file it found.
class SweepRouter {
public:
    SweepRouter(SweepEngines engines, disk::SectorDevice& device, std::uint32_t sectorSize);

    // The buffer's sectors begin at the absolute sector firstSector.
    BufferOutcome ScanBuffer(std::span<const std::uint8_t> buffer, std::uint64_t firstSector,
                             const SweepFigures& figures);

private:
    // The record starting at offset: from the buffer when it holds it whole,
    // else read again from the device; empty when it cannot be read whole.
    std::span<const std::uint8_t> RecordBytes(std::span<const std::uint8_t> buffer,
                                              std::size_t offset, std::uint64_t sector);

    SweepEngines engines_;
    disk::SectorDevice& device_;
    std::uint32_t sectorSize_;
    std::uint32_t recordSize_;
    std::vector<std::uint8_t> straddling_;
};

}  // namespace korvane::deep
