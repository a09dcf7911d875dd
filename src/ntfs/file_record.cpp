/*
 * Reads header fields of an MFT FILE record and restores the last two bytes of each of its sectors
 * from the update sequence array, so that attributes spanning sector ends read correctly.
 */
#include "ntfs/file_record.h"

#include "ntfs/ntfs_layout.h"
#include "platform/little_endian.h"

namespace korvane::ntfs {

bool IsFileRecord(std::span<const std::uint8_t> record) {
    // Fewer than 4 bytes cannot hold the signature, so they never count as a record.
    return record.size() >= 4 && platform::LoadLe32(record, 0) == kFileRecordSignature;
}

std::uint16_t RecordFlags(std::span<const std::uint8_t> record) {
    return platform::LoadLe16(record, kRecordFlags);
}

std::uint32_t RecordBytesInUse(std::span<const std::uint8_t> record) {
    return platform::LoadLe32(record, kRecordBytesInUse);
}

std::uint32_t RecordNumber(std::span<const std::uint8_t> record) {
    return platform::LoadLe32(record, kRecordNumber);
}

bool ApplyFixups(std::span<std::uint8_t> record, std::uint32_t bytesPerSector,
                 std::uint32_t sectorsPerRecord) {
    const std::uint64_t arrayEnd = kRecordUpdateSequenceArray + 2ULL * sectorsPerRecord;
    const std::uint64_t sectorsEnd = std::uint64_t{bytesPerSector} * sectorsPerRecord;
    // The bounds are checked before anything is written, so a rejected record is left untouched. A
    // bytesPerSector below 2 would put the two-byte sector end before the sector.
    if (bytesPerSector < 2 || arrayEnd > record.size() || sectorsEnd > record.size()) return false;
    // Example: with 512-byte sectors and 2 per record, saved words 0 and 1 go to bytes 510–511 and
    // 1022–1023.
    for (std::uint32_t i = 0; i < sectorsPerRecord; ++i) {
        const std::uint16_t saved =
            platform::LoadLe16(record.data() + kRecordUpdateSequenceArray + 2 * i);
        platform::StoreLe16(record.data() + std::uint64_t{bytesPerSector} * (i + 1) - 2, saved);
    }
    return true;
}

}  // namespace korvane::ntfs
