#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane::ntfs {

// NTFS on disk: fixed record numbers and the field offsets of the boot
// sector, FILE records, attributes and attribute lists (little-endian).

// Records with fixed roles.
inline constexpr std::uint32_t kMftRecord = 0;
inline constexpr std::uint32_t kRootFolderRecord = 5;
inline constexpr std::uint32_t kVolumeBitmapRecord = 6;
// Records 0 to 11 are the file system's own files.
inline constexpr std::uint32_t kLastSystemRecord = 11;

// The OEM name of an NTFS boot sector, and the fields NTFS adds to the
// shared parameter block (layout/boot_sector.h).
inline constexpr std::string_view kNtfsOemName = "NTFS    ";
inline constexpr std::size_t kBootTotalSectors = 0x28;
inline constexpr std::size_t kBootMftCluster = 0x30;

// FILE record header fields.
inline constexpr std::uint32_t kFileRecordSignature = 0x454C4946;  // "FILE"
inline constexpr std::size_t kRecordFirstAttribute = 0x14;
inline constexpr std::size_t kRecordFlags = 0x16;
inline constexpr std::size_t kRecordBytesInUse = 0x18;
inline constexpr std::size_t kRecordBytesAllocated = 0x1C;
inline constexpr std::size_t kRecordBaseReference = 0x20;
inline constexpr std::size_t kRecordNumber = 0x2C;
inline constexpr std::size_t kRecordUpdateSequenceNumber = 0x30;
inline constexpr std::size_t kRecordUpdateSequenceArray = 0x32;
inline constexpr std::uint16_t kRecordFlagInUse = 0x01;
inline constexpr std::uint16_t kRecordFlagDirectory = 0x02;

// Attribute types.
inline constexpr std::uint32_t kAttributeList = 0x20;
inline constexpr std::uint32_t kAttributeFileName = 0x30;
inline constexpr std::uint32_t kAttributeData = 0x80;
inline constexpr std::uint32_t kAttributeIndexAllocation = 0xA0;
inline constexpr std::uint32_t kAttributeFill = 0xFDFDFDFD;
inline constexpr std::uint32_t kAttributeEnd = 0xFFFFFFFF;

// Attribute header fields.
inline constexpr std::size_t kAttributeType = 0x00;
inline constexpr std::size_t kAttributeLength = 0x04;
inline constexpr std::size_t kAttributeNonResident = 0x08;
inline constexpr std::size_t kAttributeNameLength = 0x09;
inline constexpr std::size_t kAttributeNameOffset = 0x0A;
// Non-resident attributes: the first cluster of the value this piece maps.
inline constexpr std::size_t kAttributeLowestVcn = 0x10;
inline constexpr std::size_t kAttributeValueLength = 0x10;
inline constexpr std::size_t kAttributeValueOffset = 0x14;
inline constexpr std::size_t kAttributeRunListOffset = 0x20;
inline constexpr std::size_t kAttributeAllocatedSize = 0x28;
inline constexpr std::size_t kAttributeDataSize = 0x30;
// A non-resident header is 0x40 bytes (0x48 when compressed); the data
// size is believed only of attributes longer than this.
inline constexpr std::uint32_t kShortestSizedNonResident = 48;

// $FILE_NAME fields, counted from the start of the attribute: the value is
// always taken at the usual resident value offset.
inline constexpr std::size_t kFileNameParent = 0x18;
inline constexpr std::size_t kFileNameCreationTime = 0x20;
inline constexpr std::size_t kFileNameModificationTime = 0x28;
inline constexpr std::size_t kFileNameAccessTime = 0x38;
inline constexpr std::size_t kFileNameRealSize = 0x48;
inline constexpr std::size_t kFileNameLength = 0x58;
inline constexpr std::size_t kFileNameSpace = 0x59;
inline constexpr std::size_t kFileNameText = 0x5A;
inline constexpr std::uint8_t kNameSpaceWin32 = 1;

// $ATTRIBUTE_LIST entry fields.
inline constexpr std::size_t kListEntryType = 0x00;
inline constexpr std::size_t kListEntryLength = 0x04;
inline constexpr std::size_t kListEntryRecord = 0x10;

}  // namespace korvane::ntfs
