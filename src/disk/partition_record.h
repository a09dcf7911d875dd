#pragma once

#include <cstdint>
#include <string>

namespace korvane::disk {

// What a row of the disk enumeration stands for.
enum class RecordKind { kVolume, kUnallocated, kWholeDisk };

// The letter of a record before numbering: Linux volumes have no drive
// letters, so every record gets its running number instead.
inline constexpr std::uint16_t kNoLetter = '*';

inline constexpr std::uint8_t kFsCodeNtfs = 7;
inline constexpr std::uint8_t kFsCodeFat32 = 11;
inline constexpr std::uint8_t kFsCodeFat = 6;

// One row of the disk enumeration: a volume, an unallocated stretch of a
// disk or a whole disk without volumes.
struct PartitionRecord {
    // Running number in the whole list; the volumeTag of scans of the row.
    std::uint16_t letter = kNoLetter;
    // 7 NTFS, 11 FAT32, 6 FAT; otherwise the partition-type byte; 0 for
    // unallocated space and whole disks.
    std::uint8_t fsCode = 0;
    std::int32_t diskNumber = -1;
    std::int32_t partitionNumber = -1;  // 0 for unallocated space and whole disks
    std::uint64_t totalBytes = 0;       // as the file system reports it, else the stretch
    std::uint64_t usedBytes = 0;
    std::uint64_t freeBytes = 0;
    std::uint64_t firstSector = 0;  // in sectors of the disk
    std::uint64_t sectorCount = 0;
    std::string fsName;      // empty for unallocated space and whole disks
    std::string volumePath;  // the volume's device (/dev/sda1)
    std::string label;
    RecordKind kind = RecordKind::kVolume;
};

}  // namespace korvane::disk
