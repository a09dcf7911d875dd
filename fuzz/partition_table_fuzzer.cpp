// Partition tables from hostile disks: any bytes, and any disk length they
// claim, must give partitions and free stretches inside the disk, read
// nothing past the bytes, and end (chains that loop, arrays that claim too
// much).
//
// Input: the disk's claimed length in bytes (8, little-endian), one byte
// choosing the MBR sector size (odd: 4,096), then the disk's first bytes;
// the rest of the claimed disk reads as unreadable.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "layout/partition_table.h"
#include "platform/little_endian.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::layout;
    if (size < 9) return 0;
    const std::uint64_t diskBytes = korvane::platform::LoadLe64(data);
    const std::uint32_t mbrSectorSize = (data[8] & 1) != 0 ? 4096 : 512;
    // An exact-size copy, so that the sanitizer sees any read past it.
    const std::vector<std::uint8_t> disk(data + 9, data + size);
    const PartitionTable table = ReadPartitionTable(
        [&disk](std::uint64_t offset, std::span<std::uint8_t> bytes) {
            if (offset > disk.size() || bytes.size() > disk.size() - offset) return false;
            std::memcpy(bytes.data(), disk.data() + offset, bytes.size());
            return true;
        },
        diskBytes, mbrSectorSize);
    const std::uint64_t diskSectors = diskBytes / table.sectorSize;
    const auto inside = [diskSectors](std::uint64_t first, std::uint64_t count) {
        return count != 0 && first < diskSectors && count <= diskSectors - first;
    };
    for (const PartitionEntry& entry : table.partitions) {
        if (!inside(entry.firstSector, entry.sectorCount)) __builtin_trap();
        if (table.scheme == PartitionScheme::kNone) __builtin_trap();
        PartitionTypeName(table.scheme, entry);
    }
    for (const FreeStretch& stretch : table.free) {
        if (!inside(stretch.firstSector, stretch.sectorCount)) __builtin_trap();
    }
    // Four slots and the chain's bound, or the array's bound.
    if (table.partitions.size() > std::max<std::size_t>(4 + kMaxLogicalDrives,
                                                        kMaxGptEntryBytes / 128)) {
        __builtin_trap();
    }
    return 0;
}
