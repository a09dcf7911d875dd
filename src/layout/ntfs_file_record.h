#pragma once

#include <cstdint>
#include <span>

namespace korvane::ntfs {

// The fields of a FILE record header that the engines read. Every accessor
// answers 0 for a field outside the bytes it is given.
bool IsFileRecord(std::span<const std::uint8_t> record);
std::uint16_t RecordFlags(std::span<const std::uint8_t> record);
std::uint32_t RecordBytesInUse(std::span<const std::uint8_t> record);
// The record's own number (header 0x2C).
std::uint32_t RecordNumber(std::span<const std::uint8_t> record);

// NTFS protects a record in strides of 512 bytes, whatever the sector size.
inline constexpr std::uint32_t kFixupStrideBytes = 512;

// Whether a sector begins a FILE record of recordSize bytes as it was
// written: the signature, bytes in use within the record, the record size
// as its allocated size, and the update sequence number repeated in the
// last word of the first stride. Fewer bytes than a stride are no record.
bool IsFileRecordStart(std::span<const std::uint8_t> sector, std::uint32_t recordSize);

// Writes the saved words of the update sequence array over the last two
// bytes of each 512-byte stride of the record, as the record was before it
// was protected for writing. The count comes from the volume's record size,
// not from the record header, and the update sequence number is not
// compared with the stride ends. False, with nothing changed, when the
// buffer is too short for the array or the record.
bool ApplyFixups(std::span<std::uint8_t> record, std::uint32_t recordSize);

}  // namespace korvane::ntfs
