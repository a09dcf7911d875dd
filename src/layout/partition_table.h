#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace korvane::layout {

// Reads bytes of a disk or whole-disk image at a byte offset; false when
// they cannot all be read.
using DiskBytesReader = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> bytes)>;

enum class PartitionScheme { kNone, kMbr, kGpt };

// One partition of a table, in sectors of the table's sector size.
struct PartitionEntry {
    // As the system numbers them: MBR slots 1-4, logical drives from 5 in
    // chain order; GPT entries by their place in the array, from 1.
    std::uint32_t number = 0;
    std::uint64_t firstSector = 0;
    std::uint64_t sectorCount = 0;
    std::uint8_t mbrType = 0;                // MBR partitions
    std::array<std::uint8_t, 16> gptType{};  // GPT partitions, as stored
    std::string name;                        // GPT partition name, UTF-8
};

// A stretch of the disk that no partition covers (the table's own sectors
// and the gaps left for alignment excepted: only stretches of at least
// kSmallestFreeStretch bytes are listed).
struct FreeStretch {
    std::uint64_t firstSector = 0;
    std::uint64_t sectorCount = 0;
};
inline constexpr std::uint64_t kSmallestFreeStretch = 1024 * 1024;

struct PartitionTable {
    PartitionScheme scheme = PartitionScheme::kNone;
    std::uint32_t sectorSize = 512;
    std::uint64_t diskSectors = 0;
    std::vector<PartitionEntry> partitions;  // in disk order
    std::vector<FreeStretch> free;           // in disk order
    // What was wrong with the table and how it was taken, one sentence
    // each: a damaged primary GPT read from its backup, a loop in the chain
    // of logical drives, entries past the end of the disk or overlapping.
    std::vector<std::string> notes;
};

// Bounds on what a hostile table can make the reader do.
inline constexpr std::size_t kMaxLogicalDrives = 128;
inline constexpr std::uint64_t kMaxGptEntryBytes = 1024 * 1024;

// Reads the partition table of a disk of diskBytes bytes. A GPT is looked
// for with 512- and 4,096-byte sectors (its header says which); an MBR
// without GPT is read in sectors of mbrSectorSize. An area that starts with
// a file system's boot sector (a volume image) has no table, although a FAT
// boot sector ends in the same signature as an MBR.
PartitionTable ReadPartitionTable(const DiskBytesReader& read, std::uint64_t diskBytes,
                                  std::uint32_t mbrSectorSize = 512);

// "NTFS/exFAT (0x07)", "FAT32 LBA (0x0c)", "Linux (0x83)", "Microsoft basic
// data", "Linux filesystem", "EFI system": what the table says a partition
// holds, for listings.
std::string PartitionTypeName(PartitionScheme scheme, const PartitionEntry& entry);

}  // namespace korvane::layout
