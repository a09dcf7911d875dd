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
    // After a stop, the sectors from the one being measured to the buffer's
    // end, so that the sweep's position comes back to that sector; 0 when
    // the whole buffer was examined.
    std::uint64_t unexamined = 0;
    bool cancelled = false;
};

// The size of the NTFS file records the sweep looks for: two sectors, or
// one when sectors are larger than 512 bytes.
std::uint32_t AssumedRecordSize(std::uint32_t sectorSize);

// Routes every sector of the sweep to at most one engine: NTFS file records
// (other than folders) to the formatted NTFS engine, the first sector of a
// FAT directory and other directory-entry sectors to the formatted FAT
// engine, everything else to carving. A carved file's sectors are not
// examined by carving again, but its length is only a guess (a walk to the
// next file, a damaged header): the records and directory sectors it covers
// still reach their engines, and the sweep reads on sector by sector.
class SweepRouter {
public:
    // carvedEnd: the sector after the last file carved before (a resumed
    // scan's), where carving may begin.
    SweepRouter(SweepEngines engines, disk::SectorDevice& device, std::uint32_t sectorSize,
                std::uint64_t carvedEnd = 0);

    // The buffer's sectors begin at the absolute sector firstSector.
    BufferOutcome ScanBuffer(std::span<const std::uint8_t> buffer, std::uint64_t firstSector,
                             const SweepFigures& figures);
    // The absolute sector after the last carved file.
    std::uint64_t CarvedEnd() const { return carvedEnd_; }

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
    std::uint64_t carvedEnd_;
};

}  // namespace korvane::deep
