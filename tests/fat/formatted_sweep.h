#pragma once

#include <cstdint>
#include <span>

#include "fat/professional_fat_recovery.h"
#include "layout/fat_directory_entry.h"
#include "layout/fat_directory_sector.h"

namespace korvane::fat::test {

// Hands an area's sectors to the formatted-volume engine as the deep scan
// routes them: a sector that begins with "." and ".." as a directory start,
// any other that looks like directory entries as a directory sector. The
// area's first sector is sector 0.
inline void ExamineSectors(CProfessionalFatRecovery& engine, std::span<const std::uint8_t> area) {
    const std::uint32_t sectorSize = engine.SectorSize();
    for (std::uint64_t sector = 0; (sector + 1) * sectorSize <= area.size(); ++sector) {
        const std::span<const std::uint8_t> bytes = area.subspan(sector * sectorSize, sectorSize);
        if (IsDotPair(bytes)) {
            engine.ExamineDirectoryStart(bytes, sector);
        } else if (IsDirectorySector(bytes)) {
            engine.ExamineDirectorySector(bytes, sector);
        }
    }
}

// A whole sweep over the area the engine was opened on, whose bytes these
// are.
inline platform::Status Sweep(CProfessionalFatRecovery& engine,
                              std::span<const std::uint8_t> area) {
    if (const platform::Status status = engine.BeginSweep(""); status != 0) return status;
    engine.ReadBootSector();
    ExamineSectors(engine, area);
    return engine.FinishSweep();
}

}  // namespace korvane::fat::test
