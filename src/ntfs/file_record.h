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

// Writes the saved words of the update sequence array over the last two
// bytes of each of the record's sectors, as the record was before it was
// protected for writing. The count of sectors comes from the volume, not
// from the record header, and the update sequence number is not compared
// with the sector ends. False, with nothing changed, when the record is too
// short for the array or the sectors.
bool ApplyFixups(std::span<std::uint8_t> record, std::uint32_t bytesPerSector,
                 std::uint32_t sectorsPerRecord);

}  // namespace korvane::ntfs
