/*
 * Decides whether a sweep sector starts a file and how far the sweep moves on. The table lookup
 * picks the sector's type, and the first row of that type measures the file through its length
 * rule. The context's file start and current sector are set before either step, because
 * recognisers that look ahead and length rules that read the device count from them. The same rows
 * also name carved files, and they check files found through a file system by running their
 * extension's recogniser in a fresh context.
 */
#include "signatures/sector_examination.h"

#include <algorithm>
#include <cstdio>

#include "engine/walk_buffer.h"
#include "results/callbacks.h"
#include "signatures/recognizer_table.h"

namespace korvane::signatures {
namespace {

// The types whose length rule reads a size from the file's own header.
bool SkipsOnlyTheHeader(FileTypeId type) {
    // Any type not listed falls to false, and the sweep then moves past the file's whole measured
    // length.
    switch (type) {
        case FT_DOC:
        case FT_OLE:
        case FT_XLS:
        case FT_PPT:
        case FT_WAV:
        case FT_AVI:
        case FT_WMV:
        case FT_SWF:
        case FT_BMP:
        case FT_CAB:
        case FT_TTF:
        case FT_ICO:
            return true;
        default:
            return false;
    }
}

}  // namespace

Status CarveSector(CarveContext& context, std::span<const std::uint8_t> sector,
                   std::uint64_t sectorNumber, CarvedFile& found) {
    // Walks read whole sectors into 64 KiB; other sizes cannot be swept.
    if (context.sectorSize <= 0 || context.SectorBytes() > engine::kWalkBufferBytes) {
        return platform::kErrorInvalidParameter;
    }
    context.fileStartSector = sectorNumber;
    context.currentSector = sectorNumber;
    const FileTypeId type = LookupFileType(sector, context);
    if (type == FT_NONE) return platform::kErrorInvalidParameter;
    // The flags are reset from this sector's type on every accepted sector, so they stay true only
    // while the latest carved file is a stream of that kind. A sector no recogniser accepts
    // returns above and leaves them as they were.
    context.tsWalkActive = type == FT_TS;
    context.mtsWalkActive = type == FT_MTS;

    const FileTypeEntry* row = FirstRowOfType(type);
    if (row == nullptr || row->lengthRule == nullptr) return platform::kErrorInvalidParameter;
    // This is cleared first, so a cancel seen after the call comes from this length rule and not
    // an earlier one.
    context.cancelStatus = 0;
    const std::uint64_t length = row->lengthRule(sector, context);
    if (context.cancelStatus == results::RECOVERY_CANCELLED) return results::RECOVERY_CANCELLED;

    found.row = row;
    found.length = length;
    const std::uint64_t sectorSize = context.SectorBytes();
    // For example, with 512-byte sectors a length of 1300 gives (1300 + 511) / 512 = 3 sectors. A
    // length of 0 gives 1 through the max, so the sweep always moves on.
    found.skipSectors = SkipsOnlyTheHeader(type)
                            ? 1
                            : std::max<std::uint64_t>(1, (length + sectorSize - 1) / sectorSize);
    return platform::kSuccess;
}

std::string CarvedFileName(std::uint64_t sectorNumber, const FileTypeEntry& row) {
    char name[64];
    std::snprintf(name, sizeof name, "%lld.%s", static_cast<long long>(sectorNumber),
                  row.extension);
    return name;
}

bool MatchesExtension(std::span<const std::uint8_t> bytes, std::string_view extension,
                      disk::SectorDevice* device, std::int32_t sectorSize,
                      std::uint64_t sectorNumber) {
    const FileTypeEntry* row = FindRowByExtension(extension);
    if (row == nullptr) return true;
    CarveContext context;
    context.sectorSize = sectorSize;
    context.device = device;
    context.fileStartSector = sectorNumber;
    context.currentSector = sectorNumber;
    // A match needs the row's own type id. An answer naming another type that shares the
    // recogniser counts as no match.
    return row->recognizer->recognize(bytes, context) == row->typeId;
}

}  // namespace korvane::signatures
