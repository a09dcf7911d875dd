#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "signatures/carve_context.h"
#include "signatures/recognizer.h"

namespace korvane::signatures {

// What the sweep learns from a sector that begins a file.
struct CarvedFile {
    const FileTypeEntry* row = nullptr;
    std::uint64_t length = 0;
    // Sectors the sweep moves on by: the whole file, or one sector for the
    // types whose length comes from their own header, so that files inside
    // a claimed range (a WAV that claims 100 MB) are found too.
    std::uint64_t skipSectors = 1;
};

// Decides whether a sector of the sweep begins a file, and measures it.
// The context holds the device, the sector size and the progress figures;
// the file start and current sector are set here. 0 with the file found;
// 87 when no recogniser accepts the sector or its type makes no file
// (executables, disk images); RECOVERY_CANCELLED when the progress callback
// stopped the walk, and nothing is to be recorded.
Status CarveSector(CarveContext& context, std::span<const std::uint8_t> sector,
                   std::uint64_t sectorNumber, CarvedFile& found);

// The name a carved file gets: its first sector, a dot, the extension.
std::string CarvedFileName(std::uint64_t sectorNumber, const FileTypeEntry& row);

// Whether the first data of a file found through a file system still looks
// like the start of a file with its extension (the bytes may be fewer than
// a sector where a file system keeps small files in its records). An
// extension the table does not know always matches. The check runs in a
// context of its own, with no transport stream being walked; the device is
// read only by recognisers that look at neighbouring sectors.
bool MatchesExtension(std::span<const std::uint8_t> bytes, std::string_view extension,
                      disk::SectorDevice* device, std::int32_t sectorSize,
                      std::uint64_t sectorNumber);

}  // namespace korvane::signatures
