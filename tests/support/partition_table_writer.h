#pragma once

#include <cstdint>
#include <vector>

namespace korvane::test {

// Writes partition tables into a disk held in memory, as partitioning
// tools lay them out, for tests of the table reader and of whole-disk
// scans (sfdisk here cannot write tables of 4,096-byte sectors into a
// file, nor the hostile tables no tool writes).

// One entry of the MBR, or of an extended boot record, at the sector that
// starts at byte offset recordByte.
void WriteMbrSlot(std::vector<std::uint8_t>& disk, std::uint64_t recordByte, int slot,
                  std::uint8_t type, std::uint32_t start, std::uint32_t count);

struct GptPartition {
    std::uint64_t firstSector = 0;
    std::uint64_t lastSector = 0;  // inclusive
};

// A protective MBR, the primary header and array after it and the backup
// array and header at the end of the disk, Microsoft basic data
// partitions, entries of 128 bytes (entryCount of them: 128 unless told).
void WriteGpt(std::vector<std::uint8_t>& disk, std::uint32_t sectorSize,
              const std::vector<GptPartition>& partitions, std::uint32_t entryCount = 128);

}  // namespace korvane::test
