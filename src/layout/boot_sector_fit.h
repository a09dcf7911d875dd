#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korvane::layout {

// Whether the NTFS or FAT boot sector at the start of an area describes a
// volume that can lie in the area's bytes: sizes a volume can have (bytes
// per sector, sectors per cluster, number of FATs), and a volume, FAT area,
// cluster heap and MFT that begin and end inside the area. A cut image, a
// boot sector copied onto a smaller disk, or a damaged or hostile one fail
// it; their file system's own records cannot be trusted to say where files
// or free space are.
//
// Nothing when the boot sector fits, or when the area begins with no boot
// sector of either kind (nor one that looks like one but declares sizes
// that no volume has); otherwise the first misfit, in words for the user
// ("the boot sector describes 32768 sectors of 512 bytes, but the source
// holds 8192").
std::optional<std::string> BootSectorMisfit(std::span<const std::uint8_t> probe,
                                            std::uint64_t areaBytes);

}  // namespace korvane::layout
