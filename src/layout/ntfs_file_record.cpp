/*
 * Reads the NTFS FILE record header fields the engines use, recognises a sector that begins a
 * record, and restores a record's stride ends from its update sequence array. Callers test a
 * sector with IsFileRecordStart, then read the whole record and run ApplyFixups on it before
 * trusting its contents.
 */
#include "layout/ntfs_file_record.h"

#include "layout/ntfs_layout.h"
#include "platform/little_endian.h"

namespace korvane::ntfs {

bool IsFileRecord(std::span<const std::uint8_t> record) {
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

bool IsFileRecordStart(std::span<const std::uint8_t> sector, std::uint32_t recordSize) {
    // With 1,024-byte records, the update sequence number at 0x30 must equal the word at bytes
    // 510-511, the end of the first stride.
    return sector.size() >= kFixupStrideBytes && IsFileRecord(sector) &&
           RecordBytesInUse(sector) <= recordSize &&
           platform::LoadLe32(sector, kRecordBytesAllocated) == recordSize &&
           platform::LoadLe16(sector, kRecordUpdateSequenceNumber) ==
               platform::LoadLe16(sector, kFixupStrideBytes - 2);
}

bool ApplyFixups(std::span<std::uint8_t> record, std::uint32_t recordSize) {
    const std::uint32_t strides = recordSize / kFixupStrideBytes;
    // A 1,024-byte record has 2 strides, so the array ends at 0x32 + 4 = 0x36.
    const std::uint64_t arrayEnd = kRecordUpdateSequenceArray + 2ULL * strides;
    if (strides == 0 || arrayEnd > record.size() || recordSize > record.size()) return false;
    for (std::uint32_t i = 0; i < strides; ++i) {
        const std::uint16_t saved =
            platform::LoadLe16(record.data() + kRecordUpdateSequenceArray + 2 * i);
        // For i = 0 this writes bytes 510-511 from 0x32; for i = 1 it writes bytes 1,022-1,023
        // from 0x34.
        platform::StoreLe16(record.data() + kFixupStrideBytes * (i + 1) - 2, saved);
    }
    return true;
}

}  // namespace korvane::ntfs
