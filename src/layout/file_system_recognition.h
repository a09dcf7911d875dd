#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace korvane::layout {

// The factory reads this much from the start of an area to recognise it.
inline constexpr std::size_t kProbeBytes = 16384;

// Tests on the first 512 bytes of an area.
bool IsNtfsBootSector(std::span<const std::uint8_t> bootSector);
// BitLocker: never taken for FAT.
bool IsEncryptedVolume(std::span<const std::uint8_t> bootSector);
bool IsFatBootSector(std::span<const std::uint8_t> bootSector);
// The exFAT name and a sector size exFAT allows (512 to 4,096 bytes); the
// exFAT engine checks the rest.
bool IsExfatBootSector(std::span<const std::uint8_t> bootSector);
// A test on the probe's bytes 1024-2047, the ext superblock.
bool IsExtSuperblock(std::span<const std::uint8_t> probe);

// What the factory picks an engine for; tried in the order NTFS, FAT,
// exFAT, ext.
enum class FileSystemKind { kNone, kNtfs, kFat, kExfat, kExt };
FileSystemKind RecognizeFileSystem(std::span<const std::uint8_t> probe);

// The name shown to users: "NTFS", "FAT12", "FAT16", "FAT32", "exFAT", "ext",
// "BitLocker" or "none". FAT32 is named by its type text; FAT12 and FAT16
// are told apart by cluster count (fewer than 4,085 is FAT12).
std::string_view FileSystemName(std::span<const std::uint8_t> probe);

// The bytes per sector an NTFS, FAT or exFAT boot sector declares (512 for
// an NTFS field of 0); 0 when there is no such boot sector.
std::uint32_t BootSectorBytesPerSector(std::span<const std::uint8_t> probe);

}  // namespace korvane::layout
