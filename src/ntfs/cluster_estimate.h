#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace korvane::ntfs {

// The sectors per cluster assumed for an area before any record tells:
// by the area's size in MiB, d being the sector size / 512: up to 7d MiB 8,
// up to 512d MiB 1, up to 1,024d MiB 2, up to 2,048d MiB 4, above that 8.
std::uint32_t DefaultSectorsPerCluster(std::uint64_t sectorCount, std::uint32_t bytesPerSector);

// The sectors per cluster a FILE record (fixups applied) implies: the
// allocated size of its first $DATA, when non-resident, divided by the
// clusters of its runs. Only what a volume can have is believed: a power
// of two that divides the allocation exactly, for clusters of at most
// 2 MiB. None when the record has no such $DATA, or an attribute list
// comes first.
std::optional<std::uint32_t> EstimateSectorsPerCluster(std::span<const std::uint8_t> record,
                                                       std::uint32_t bytesPerSector);

}  // namespace korvane::ntfs
