/*
 * Sends each nonzero sector of a sweep buffer to the engine that can use it. NTFS file records go
 * to the NTFS engine, and are read again from the device when they run past the buffer. FAT
 * directory sectors go to the FAT engine, and everything else goes to carving. carvedEnd_ keeps
 * carving off sectors inside the last file it carved, and it carries over between buffers and from
 * a resumed scan.
 */
#include "deep/sweep_router.h"

#include <algorithm>

#include "layout/fat_directory_entry.h"
#include "layout/fat_directory_sector.h"
#include "layout/ntfs_file_record.h"
#include "layout/ntfs_layout.h"
#include "signatures/format_bytes.h"

namespace korvane::deep {
namespace {

// A straddling record is read again from its first sector, this much.
constexpr std::uint32_t kRecordRereadBytes = 8192;

}  // namespace

// 512-byte sectors give 1024-byte records; 4096-byte sectors give 4096-byte records.
std::uint32_t AssumedRecordSize(std::uint32_t sectorSize) {
    return sectorSize > 512 ? sectorSize : 2 * sectorSize;
}

SweepRouter::SweepRouter(SweepEngines engines, disk::SectorDevice& device, std::uint32_t sectorSize,
                         std::uint64_t carvedEnd)
    : engines_(engines),
      device_(device),
      sectorSize_(sectorSize),
      recordSize_(AssumedRecordSize(sectorSize)),
      straddling_(std::max(kRecordRereadBytes, recordSize_)),
      carvedEnd_(carvedEnd) {}

std::span<const std::uint8_t> SweepRouter::RecordBytes(std::span<const std::uint8_t> buffer,
                                                       std::size_t offset, std::uint64_t sector) {
    if (buffer.size() - offset >= recordSize_) return buffer.subspan(offset, recordSize_);
    // Near the device's end a shorter read still holds the record.
    const std::uint64_t left = sector < device_.sectorCount ? device_.sectorCount - sector : 0;
    const auto count =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(straddling_.size() / sectorSize_, left));
    std::uint32_t sectorsRead = 0;
    disk::ReadSectors(count, device_, straddling_.data(), sector, sectorSize_, sectorsRead);
    if (std::uint64_t{sectorsRead} * sectorSize_ < recordSize_) return {};
    // The span points into straddling_ and stays valid only until the next reread.
    return std::span<const std::uint8_t>(straddling_).first(recordSize_);
}

BufferOutcome SweepRouter::ScanBuffer(std::span<const std::uint8_t> buffer,
                                      std::uint64_t firstSector, const SweepFigures& figures) {
    const std::uint64_t sectors = buffer.size() / sectorSize_;
    for (std::uint64_t index = 0; index < sectors; ++index) {
        const std::span<const std::uint8_t> sector =
            buffer.subspan(index * sectorSize_, sectorSize_);
        const std::uint64_t number = firstSector + index;
        // A sector of zeros is no record, no directory sector and no file's
        // start: carving would pass over it, and does so here without the
        // cost of asking.
        if (signatures::IsZeroFilled(sector)) continue;
        std::span<const std::uint8_t> record;
        if (ntfs::IsFileRecordStart(sector, recordSize_)) {
            record = RecordBytes(buffer, index * sectorSize_, number);
        }
        // A record start that cannot be read whole is tested as a FAT or carving sector instead.
        if (!record.empty()) {
            // Folder records are dropped here, and being records they never reach carving either.
            if ((ntfs::RecordFlags(record) & ntfs::kRecordFlagDirectory) == 0) {
                engines_.ntfs.ProcessFoundRecord(record, number,
                                                 ntfs::CProfessionalNtfsRecovery::kFoundRecords, 0);
            }
        } else if (fat::IsDotPair(sector)) {
            engines_.fat.ExamineDirectoryStart(sector, number);
        } else if (fat::IsDirectorySector(sector)) {
            engines_.fat.ExamineDirectorySector(sector, number);
        } else if (number >= carvedEnd_) {
            std::uint64_t skip = 1;
            std::uint64_t filesFound = figures.filesFound;
            const platform::Status status = engines_.carving.ExamineSector(
                static_cast<std::int32_t>(sectorSize_), sector.data(), number, figures.sectorsDone,
                figures.sectorsTotal, figures.secondsLeft, device_, skip, filesFound);
            // unexamined includes the sector being carved: a cancel at index 5 of a 128-sector
            // buffer leaves 123, so the sweep resumes at that sector.
            if (status == platform::RECOVERY_CANCELLED) return {sectors - index, true};
            // For any other status carving moves past this sector: skip 40 at sector 1000 sets
            // carvedEnd_ to 1040. The clamp keeps the step at least one sector and stops the sum
            // from passing UINT64_MAX.
            carvedEnd_ = number + std::clamp<std::uint64_t>(skip, 1, UINT64_MAX - number);
        }
    }
    return {};
}

}  // namespace korvane::deep
