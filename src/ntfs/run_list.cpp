/*
 * Decodes a non-resident attribute's run bytes into DataRuns and maps an MFT record number to its
 * absolute sector by walking such runs. Each run's signed delta moves a running cluster position
 * that AdvanceCluster accumulates, so a run's start is known only after every earlier run has been
 * applied. MapRecordToSector sums the runs' sizes in sectors until it reaches the run that holds
 * the record's first sector.
 */
#include "ntfs/run_list.h"

#include "platform/little_endian.h"

namespace korvane::ntfs {

void DecodeRuns(const Attribute& attribute, std::uint32_t sectorSize, RunList& runs) {
    const std::uint32_t length = attribute.Length();
    std::uint32_t position = attribute.RunListOffset();
    // When the run list starts at or past the attribute's end, or the attribute fills a sector,
    // nothing is appended and runs keeps what it had.
    if (position >= length || length >= sectorSize) return;
    const std::span<const std::uint8_t> bytes = attribute.bytes;
    while (position < sectorSize && position < length && position < bytes.size()) {
        const std::uint8_t header = bytes[position];
        if (header == 0) return;
        // The low nibble is the size of the length field and the high nibble the size of the
        // offset field: a header of 0x21 gives one length byte and two offset bytes.
        const unsigned lengthBytes = header & 0x0F;
        const unsigned offsetBytes = header >> 4;
        if (lengthBytes > 7 || offsetBytes > 7) return;
        // The sum is taken in 64 bits, so a position near the end cannot wrap past this check.
        if (std::uint64_t{position} + 1 + lengthBytes + offsetBytes > bytes.size()) return;
        const std::uint8_t* field = bytes.data() + position + 1;
        std::uint64_t runLength = 0;
        for (unsigned i = 0; i < lengthBytes; ++i) runLength |= std::uint64_t{field[i]} << (8 * i);
        std::uint64_t delta = 0;
        for (unsigned i = 0; i < offsetBytes; ++i) {
            delta |= std::uint64_t{field[lengthBytes + i]} << (8 * i);
        }
        // Sign-extend from the top bit of the last offset byte.
        if (offsetBytes > 0 && (field[lengthBytes + offsetBytes - 1] & 0x80) != 0) {
            // With two offset bytes 0x00 0xFF, delta is 0xFF00; the top bit is set, so the upper
            // bits are filled and the delta becomes -256.
            delta |= ~std::uint64_t{0} << (8 * offsetBytes);
        }
        // A run without offset bytes is sparse and keeps a delta of 0, so it leaves the running
        // cluster position where it was.
        runs.push_back(
            {runLength & 0xFFFFFFFF, static_cast<std::int64_t>(delta), offsetBytes == 0});
        position = static_cast<std::uint16_t>(position + 1 + lengthBytes + offsetBytes);
    }
}

std::uint64_t MapRecordToSector(const RunList& mftRuns, const VolumeParameters& volume,
                                std::uint64_t record) {
    // The record's first sector counted within the MFT's own data: record 5 at 2 sectors per
    // record is sector 10.
    const std::uint64_t target = record * volume.sectorsPerRecord;
    std::uint64_t passed = 0;
    std::uint64_t cluster = 0;
    for (const DataRun& run : mftRuns) {
        cluster = AdvanceCluster(cluster, run);
        const std::uint64_t runSectors = run.length * volume.sectorsPerCluster;
        // With 8 sectors per cluster, a first run of 4 clusters at cluster 100 covers 32 sectors;
        // target 10 falls inside it, so on a volume starting at sector 2048 the result is 2048 +
        // 800 + 10 = 2858.
        if (target >= passed && target - passed < runSectors) {
            return volume.firstSector + cluster * volume.sectorsPerCluster + (target - passed);
        }
        passed += runSectors;
    }
    return volume.firstSector;
}

}  // namespace korvane::ntfs
