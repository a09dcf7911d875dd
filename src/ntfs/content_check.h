#pragma once

#include <cstdint>

#include "ntfs/ntfs_volume.h"
#include "results/scan_item.h"

namespace korvane::ntfs {

// Whether the data now at a found file's start is what its extension
// promises: 0 when it is not (typically the clusters were reused), also for
// an empty resident file; 1 when it is, when the name has no extension, or
// when no check was possible. Sets nothing: the scan stores it as state.
std::uint32_t CheckItemContent(const NtfsVolume& volume, disk::SectorDevice& device,
                               const results::ScanItem& item);
// The same with the item's record in hand (its fixups applied), as the
// scan has it: the record is not read again.
std::uint32_t CheckItemContent(const NtfsVolume& volume, disk::SectorDevice& device,
                               const results::ScanItem& item, std::span<const std::uint8_t> record);

}  // namespace korvane::ntfs
