/*
 * Builds MBR entries and GPT tables directly into a disk image held in a byte vector. WriteGpt
 * writes a protective MBR slot, fills an array of basic data entries, and copies it to sector 2
 * and to the sectors just before the last one. It then writes the primary header at sector 1 and
 * the backup header in the last sector, each naming the other. The entries CRC must exist before
 * either header is written. Each header's own CRC is stored last because it covers the header's
 * first 92 bytes.
 */
#include "support/partition_table_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"

namespace korvane::test {
namespace {

using platform::StoreLe32;
using platform::StoreLe64;

// Microsoft basic data, EBD0A0A2-B9E5-4433-87C0-68B6B72699C7, as stored.
constexpr std::uint8_t kBasicData[16] = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                                         0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};
// The array size and both headers' usable-sector bounds are derived from this entry size.
constexpr std::uint32_t kEntryBytes = 128;

std::uint32_t Crc(const std::uint8_t* bytes, std::size_t count) {
    // zlib's crc32 started from 0 yields the standard CRC-32 that GPT stores.
    return static_cast<std::uint32_t>(::crc32(0, bytes, static_cast<uInt>(count)));
}

void WriteGptHeader(std::vector<std::uint8_t>& disk, std::uint32_t sectorSize, std::uint64_t sector,
                    std::uint64_t alternate, std::uint64_t entriesSector, std::uint32_t entryCount,
                    std::uint32_t entriesCrc) {
    const std::uint64_t diskSectors = disk.size() / sectorSize;
    // Rounded up to whole sectors: 128 entries of 128 bytes are 16,384 bytes, which is 32 sectors
    // of 512 bytes or 4 sectors of 4,096.
    const std::uint64_t arraySectors =
        (std::uint64_t{entryCount} * kEntryBytes + sectorSize - 1) / sectorSize;
    std::uint8_t* header = disk.data() + sector * sectorSize;
    // Zeroing first leaves the reserved bytes, and the CRC field at 16, at zero when the CRC is
    // computed below.
    std::fill(header, header + sectorSize, 0);
    std::memcpy(header, "EFI PART", 8);
    StoreLe32(header + 8, 0x00010000);
    StoreLe32(header + 12, 92);
    StoreLe64(header + 24, sector);
    StoreLe64(header + 32, alternate);
    // The first usable sector follows the MBR, header and array: 34 for 512-byte sectors and 128
    // entries. The last usable sector leaves room for the backup array and header: 2,014 on a
    // 2,048-sector disk.
    StoreLe64(header + 40, 2 + arraySectors);
    StoreLe64(header + 48, diskSectors - 2 - arraySectors);
    StoreLe64(header + 72, entriesSector);
    StoreLe32(header + 80, entryCount);
    StoreLe32(header + 84, kEntryBytes);
    StoreLe32(header + 88, entriesCrc);
    // Stored last, over 92 bytes whose CRC field is still zero.
    StoreLe32(header + 16, Crc(header, 92));
}

}  // namespace

void WriteMbrSlot(std::vector<std::uint8_t>& disk, std::uint64_t recordByte, int slot,
                  std::uint8_t type, std::uint32_t start, std::uint32_t count) {
    std::uint8_t* record = disk.data() + recordByte;
    // The partition table begins at byte 446 of the record, 16 bytes per slot, so slot 1 starts at
    // byte 462.
    std::uint8_t* entry = record + 446 + 16 * slot;
    std::fill(entry, entry + 16, 0);
    // Only the type, start sector and sector count are set; the status and CHS bytes stay zero.
    entry[4] = type;
    StoreLe32(entry + 8, start);
    StoreLe32(entry + 12, count);
    // The boot signature is rewritten on every call, so writing any single slot leaves a valid
    // record.
    record[510] = 0x55;
    record[511] = 0xAA;
}

void WriteGpt(std::vector<std::uint8_t>& disk, std::uint32_t sectorSize,
              const std::vector<GptPartition>& partitions, std::uint32_t entryCount) {
    const std::uint64_t diskSectors = disk.size() / sectorSize;
    // The protective entry runs from sector 1 to the end, capped at what its 32-bit count field
    // holds; a 2,048-sector disk gets 2,047.
    const std::uint64_t diskLimit = std::min<std::uint64_t>(diskSectors - 1, 0xFFFFFFFF);
    WriteMbrSlot(disk, 0, 0, 0xEE, 1, static_cast<std::uint32_t>(diskLimit));

    std::vector<std::uint8_t> entries(std::size_t{entryCount} * kEntryBytes);
    // Partitions beyond entryCount are dropped, and unused entries stay all zero.
    for (std::size_t index = 0; index < partitions.size() && index < entryCount; ++index) {
        std::uint8_t* entry = entries.data() + index * kEntryBytes;
        std::memcpy(entry, kBasicData, 16);
        // Only the first byte of each partition GUID is set, which keeps the GUIDs distinct.
        entry[16] = static_cast<std::uint8_t>(index + 1);  // a unique partition GUID
        StoreLe64(entry + 32, partitions[index].firstSector);
        StoreLe64(entry + 40, partitions[index].lastSector);
        // The name is "p" followed by a digit, each character taking two bytes with a zero high
        // byte; index 0 gives "p1".
        entry[56] = 'p';  // the name, UTF-16LE
        entry[58] = static_cast<std::uint8_t>('1' + index);
    }
    const std::uint32_t entriesCrc = Crc(entries.data(), entries.size());
    const std::uint64_t arraySectors = (entries.size() + sectorSize - 1) / sectorSize;
    // The backup array ends just before the last sector: with 2,048 sectors and 32 array sectors
    // it starts at 2,015.
    const std::uint64_t backupArray = diskSectors - 1 - arraySectors;
    std::copy(entries.begin(), entries.end(), disk.begin() + 2 * sectorSize);
    std::copy(entries.begin(), entries.end(),
              disk.begin() + static_cast<std::ptrdiff_t>(backupArray * sectorSize));
    // The primary header names the last sector as its alternate and the backup header names sector
    // 1; both carry the same entries CRC.
    WriteGptHeader(disk, sectorSize, 1, diskSectors - 1, 2, entryCount, entriesCrc);
    WriteGptHeader(disk, sectorSize, diskSectors - 1, 1, backupArray, entryCount, entriesCrc);
}

}  // namespace korvane::test
