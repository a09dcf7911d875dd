#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korvane::fat {

// The 32-byte directory entry (little-endian fields).
inline constexpr std::size_t kDirectoryEntryBytes = 32;
inline constexpr std::size_t kEntryBaseName = 0;   // 8 bytes, space-padded
inline constexpr std::size_t kEntryExtension = 8;  // 3 bytes, space-padded
inline constexpr std::size_t kEntryNameBytes = 11;
inline constexpr std::size_t kEntryAttributes = 11;
inline constexpr std::size_t kEntryCreationFine = 13;  // hundredths of a second
inline constexpr std::size_t kEntryCreationTime = 14;
inline constexpr std::size_t kEntryCreationDate = 16;
inline constexpr std::size_t kEntryAccessDate = 18;
inline constexpr std::size_t kEntryClusterHigh = 20;  // FAT32
inline constexpr std::size_t kEntryWriteTime = 22;
inline constexpr std::size_t kEntryWriteDate = 24;
inline constexpr std::size_t kEntryClusterLow = 26;
inline constexpr std::size_t kEntryFileSize = 28;

// First name byte markers.
inline constexpr std::uint8_t kEndOfDirectoryMarker = 0x00;
inline constexpr std::uint8_t kDeletedEntryMarker = 0xE5;

// Attribute bits; all four low bits together mark a long-name part.
inline constexpr std::uint8_t kAttributeReadOnly = 0x01;
inline constexpr std::uint8_t kAttributeHidden = 0x02;
inline constexpr std::uint8_t kAttributeSystem = 0x04;
inline constexpr std::uint8_t kAttributeVolumeLabel = 0x08;
inline constexpr std::uint8_t kAttributeDirectory = 0x10;
inline constexpr std::uint8_t kAttributeArchive = 0x20;
inline constexpr std::uint8_t kAttributeLongName = 0x0F;

// The long-name part: sequence number at 0 (0x40 added on the last part,
// which is stored first), the short entry's checksum at 13, and 13 UTF-16
// units at 1-10, 14-25 and 28-31; bytes 26-27 are 0.
inline constexpr std::size_t kLongNameSequence = 0;
inline constexpr std::uint8_t kLongNameLastPartFlag = 0x40;
inline constexpr std::size_t kLongNameChecksum = 13;
inline constexpr std::size_t kLongNameUnitsPerPart = 13;
inline constexpr std::uint8_t kLongNameMaximumSequence = 18;

// The entries below take the bytes from the first byte of an entry to the
// end of the buffer holding it, so that tests which look at the following
// entry can see it; fewer than 32 bytes are no entry.

inline std::uint8_t EntryAttributes(std::span<const std::uint8_t> entry) {
    return entry.size() > kEntryAttributes ? entry[kEntryAttributes] : 0;
}
inline bool IsLongNamePart(std::span<const std::uint8_t> entry) {
    return EntryAttributes(entry) == kAttributeLongName;
}
inline bool IsDeletedEntry(std::span<const std::uint8_t> entry) {
    return !entry.empty() && entry[0] == kDeletedEntryMarker;
}
// High word << 16 | low word; the high word is 0 on FAT12/16.
std::uint32_t EntryFirstCluster(std::span<const std::uint8_t> entry);
std::uint32_t EntryFileSize(std::span<const std::uint8_t> entry);

// The entry begins with a "." folder entry and the next 32 bytes are a
// ".." folder entry, both of size 0: the first sector of a subdirectory. An
// entry that is the last of its buffer has no successor and is no pair.
bool IsDotPair(std::span<const std::uint8_t> entry);
// The cluster the ".." entry of a directory's first sector names: its
// parent's, 0 for a folder of the root.
inline std::uint32_t DotDotCluster(std::span<const std::uint8_t> bytes) {
    return bytes.size() < 2 * kDirectoryEntryBytes
               ? 0
               : EntryFirstCluster(bytes.subspan(kDirectoryEntryBytes));
}

// Whether 32 bytes are plausible as a directory entry; every directory
// parser skips entries that are not. Live entries need dates between 1990
// and 2050 and clean short names; deleted entries only clean short names and
// consistent attribute, size and cluster fields; a file entry needs its
// archive bit.
bool IsValidDirEntry(std::span<const std::uint8_t> entry);

// The checksum of the 11 short-name bytes that long-name parts carry.
std::uint8_t ShortNameChecksum(std::span<const std::uint8_t> entry);

// The short name as users see it: base and extension without padding,
// joined by "." (a folder keeps only its base name), capital letters
// lower-cased. A deleted entry's lost first byte shows as "!". Bytes of 0x80
// and above are OEM text, decoded from code page 437 into UTF-8.
std::string ShortName(std::span<const std::uint8_t> entry, bool isFolder);

}  // namespace korvane::fat
