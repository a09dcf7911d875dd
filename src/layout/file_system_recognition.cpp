/*
 * Recognises the file system of an area from the probe bytes read at its start.
 * RecognizeFileSystem tries the NTFS, FAT, exFAT and ext tests in that order and takes the first
 * that passes. FileSystemName and BootSectorBytesPerSector both start from that answer.
 * IsFatBootSector rejects BitLocker sectors, and FileSystemName reports BitLocker only when no
 * file system matched.
 */
#include "layout/file_system_recognition.h"

#include <algorithm>
#include <cstring>

#include "layout/boot_sector.h"
#include "layout/fat_directory_entry.h"
#include "layout/fat_geometry.h"
#include "layout/ntfs_layout.h"
#include "platform/little_endian.h"

namespace korvane::layout {
namespace {

using fat::kBootFat32TypeText;
using fat::kBootFatSize32;
using fat::kFat32TypeText;
using ntfs::kNtfsOemName;
using platform::LoadByte;
using platform::LoadLe16;
using platform::LoadLe32;
using platform::LoadLe64;

// Only decides which FAT test IsFatBootSector evaluates first.
constexpr std::uint32_t kFat32MinimumClusters = 65525;

constexpr std::string_view kExfatName = "EXFAT   ";
constexpr std::size_t kExfatBytesPerSectorShift = 108;
constexpr std::uint8_t kExfatSmallestShift = 9;
constexpr std::uint8_t kExfatLargestShift = 12;
// A computed cluster count at or above this rejects the sector as FAT.
constexpr std::uint32_t kClusterCountLimit = 0x0FFFFFF0;

// BitLocker marks its boot sector by its OEM name, or, in its older form,
// by a fixed run of bytes near the sector's end.
constexpr std::string_view kBitLockerOemName = "-FVE-FS-";
// The older BitLocker pattern checked below starts here and runs 30 bytes, to byte 509.
constexpr std::size_t kBitLockerTail = 480;

// The ext superblock, 1,024 bytes from the area's start, and its fields.
constexpr std::size_t kExtSuperblock = 1024;
constexpr std::size_t kExtSuperblockBytes = 1024;
constexpr std::size_t kExtInodeCount = 0;
constexpr std::size_t kExtBlockCount = 4;
constexpr std::size_t kExtFirstDataBlock = 20;
// ext stores the block size as a shift of 1,024; 0 means 1,024-byte blocks.
constexpr std::size_t kExtLogBlockSize = 24;
constexpr std::size_t kExtBlocksPerGroup = 32;
constexpr std::size_t kExtInodesPerGroup = 40;
constexpr std::size_t kExtMagic = 56;
constexpr std::size_t kExtFirstInode = 84;
constexpr std::uint16_t kExtMagicValue = 0xEF53;

bool IsPowerOfTwoUpTo128(std::uint8_t value) {
    // A uint8_t can hold no power of two above 128, so the type itself supplies the upper bound.
    // Zero is rejected explicitly.
    return value != 0 && (value & (value - 1)) == 0;
}

// Clusters as the FAT test computes them, in unsigned 32-bit arithmetic.
std::uint32_t FatClusterCount(std::span<const std::uint8_t> bootSector) {
    const std::uint16_t bytesPerSector = LoadLe16(bootSector, kBootBytesPerSector);
    const std::uint8_t sectorsPerCluster = LoadByte(bootSector, kBootSectorsPerCluster);
    // The 16-bit FAT size wins when it is nonzero; FAT32 volumes leave it 0 and use the 32-bit
    // field.
    const std::uint32_t fatSize = LoadLe16(bootSector, kBootFatSize16) != 0
                                      ? LoadLe16(bootSector, kBootFatSize16)
                                      : LoadLe32(bootSector, kBootFatSize32);
    const std::uint32_t totalSectors = LoadLe32(bootSector, kBootTotalSectors32) != 0
                                           ? LoadLe32(bootSector, kBootTotalSectors32)
                                           : LoadLe16(bootSector, kBootTotalSectors16);
    const std::uint32_t rootSectors = std::uint32_t{LoadLe16(bootSector, kBootRootEntryCount)} *
                                      std::uint32_t{fat::kDirectoryEntryBytes} / bytesPerSector;
    const std::uint32_t dataSectors = totalSectors - rootSectors -
                                      std::uint32_t{LoadByte(bootSector, kBootFatCount)} * fatSize -
                                      LoadLe16(bootSector, kBootReservedSectors);
    // Callers divide here only after IsFatBootSector has rejected 0 bytes per sector and 0 sectors
    // per cluster. FileSystemName calls this only for sectors already taken as FAT.
    return dataSectors / sectorsPerCluster;
}

bool PassesFat1216Test(std::span<const std::uint8_t> bootSector) {
    // At least one FAT, a total in either size field, a power-of-two cluster size, a nonzero
    // 16-bit FAT size and the boot signature.
    return LoadByte(bootSector, kBootFatCount) != 0 &&
           (LoadLe16(bootSector, kBootTotalSectors16) != 0 ||
            LoadLe32(bootSector, kBootTotalSectors32) != 0) &&
           IsPowerOfTwoUpTo128(LoadByte(bootSector, kBootSectorsPerCluster)) &&
           LoadLe16(bootSector, kBootFatSize16) >= 1 && HasBootSignature(bootSector);
}

bool PassesFat32Test(std::span<const std::uint8_t> bootSector) {
    // Needs the FAT32 type text, the 32-bit total and the 32-bit FAT size, none of which the
    // FAT12/16 test reads.
    return BytesEqual(bootSector, kBootFat32TypeText, kFat32TypeText) &&
           LoadByte(bootSector, kBootFatCount) != 0 &&
           LoadLe32(bootSector, kBootTotalSectors32) != 0 &&
           IsPowerOfTwoUpTo128(LoadByte(bootSector, kBootSectorsPerCluster)) &&
           LoadLe32(bootSector, kBootFatSize32) >= 1 && HasBootSignature(bootSector);
}

}  // namespace

bool IsNtfsBootSector(std::span<const std::uint8_t> bootSector) {
    if (bootSector.size() < kBootSectorBytes) return false;
    const std::uint8_t sectorsPerCluster = LoadByte(bootSector, kBootSectorsPerCluster);
    // Every FAT-only field must be zero, so a sector cannot pass both this test and a FAT test
    // through these fields.
    return BytesEqual(bootSector, kBootOemName, kNtfsOemName) &&
           LoadLe16(bootSector, kBootBytesPerSector) % 512 == 0 &&
           LoadLe16(bootSector, kBootReservedSectors) == 0 &&
           IsPowerOfTwoUpTo128(sectorsPerCluster) &&
           LoadLe64(bootSector, ntfs::kBootTotalSectors) != 0 &&
           LoadByte(bootSector, kBootFatCount) == 0 &&
           LoadLe16(bootSector, kBootRootEntryCount) == 0 &&
           LoadLe16(bootSector, kBootTotalSectors16) == 0 &&
           LoadLe16(bootSector, kBootFatSize16) == 0 &&
           LoadLe32(bootSector, kBootTotalSectors32) == 0 && HasBootSignature(bootSector);
}

bool IsEncryptedVolume(std::span<const std::uint8_t> bootSector) {
    if (bootSector.size() < kBootSectorBytes) return false;
    if (BytesEqual(bootSector, kBootOemName, kBitLockerOemName)) return true;
    const std::uint8_t* tail = bootSector.data() + kBitLockerTail;
    return std::all_of(tail, tail + 8, [](std::uint8_t b) { return b == 0x78; }) &&
           std::all_of(tail + 8, tail + 27, [](std::uint8_t b) { return b == 0xFF; }) &&
           tail[27] == 0x00 && tail[28] == 0x1F && tail[29] == 0x2C;
}

bool IsFatBootSector(std::span<const std::uint8_t> bootSector) {
    // The BitLocker check runs first, so an encrypted volume's parameter block is never taken as
    // FAT.
    if (bootSector.size() < kBootSectorBytes || IsEncryptedVolume(bootSector)) return false;
    const std::uint16_t bytesPerSector = LoadLe16(bootSector, kBootBytesPerSector);
    // These checks must come before FatClusterCount, which divides by both fields.
    if (bytesPerSector == 0 || LoadByte(bootSector, kBootSectorsPerCluster) == 0 ||
        bytesPerSector % 512 != 0) {
        return false;
    }
    const std::uint32_t clusters = FatClusterCount(bootSector);
    if (clusters >= kClusterCountLimit) return false;
    // Either test passing is enough at any count; the count only picks which one is evaluated
    // first.
    if (clusters >= kFat32MinimumClusters) {
        return PassesFat32Test(bootSector) || PassesFat1216Test(bootSector);
    }
    return PassesFat1216Test(bootSector) || PassesFat32Test(bootSector);
}

bool IsExfatBootSector(std::span<const std::uint8_t> bootSector) {
    const std::uint8_t shift = LoadByte(bootSector, kExfatBytesPerSectorShift);
    return BytesEqual(bootSector, kBootOemName, kExfatName) && HasBootSignature(bootSector) &&
           shift >= kExfatSmallestShift && shift <= kExfatLargestShift;
}

bool IsExtSuperblock(std::span<const std::uint8_t> probe) {
    // The probe must reach the end of the superblock, 2,048 bytes in.
    if (probe.size() < kExtSuperblock + kExtSuperblockBytes) return false;
    const std::span<const std::uint8_t> superblock =
        probe.subspan(kExtSuperblock, kExtSuperblockBytes);
    const std::uint32_t inodes = LoadLe32(superblock, kExtInodeCount);
    const std::uint32_t blocks = LoadLe32(superblock, kExtBlockCount);
    const std::uint32_t firstDataBlock = LoadLe32(superblock, kExtFirstDataBlock);
    const std::uint32_t blockSizeShift = LoadLe32(superblock, kExtLogBlockSize);
    const std::uint32_t blocksPerGroup = LoadLe32(superblock, kExtBlocksPerGroup);
    const std::uint32_t inodesPerGroup = LoadLe32(superblock, kExtInodesPerGroup);
    const std::uint32_t firstInode = LoadLe32(superblock, kExtFirstInode);
    if (LoadLe16(superblock, kExtMagic) != kExtMagicValue || blocks == 0 || inodes == 0 ||
        blocksPerGroup == 0 || inodesPerGroup == 0 || firstInode <= 2) {
        return false;
    }
    // Both sides give the number of block groups minus one. For example, 65,536 blocks from block
    // 0 at 32,768 per group, and 16,384 inodes at 8,192 per group, both give 1.
    if ((blocks - firstDataBlock - 1) / blocksPerGroup != (inodes - 1) / inodesPerGroup) return false;
    // A shift of 32 or more would be undefined in C++; such a block size is
    // not 1,024 either.
    const bool oneKilobyteBlocks = blockSizeShift == 0;
    // The first data block is 1 with 1,024-byte blocks and 0 with any larger size.
    if (firstDataBlock != (oneKilobyteBlocks ? 1u : 0u)) return false;
    // The inode count must exceed the first ordinary inode.
    return inodes > firstInode;
}

FileSystemKind RecognizeFileSystem(std::span<const std::uint8_t> probe) {
    // NTFS is tried first; its zeroed FAT fields keep it from passing as FAT.
    if (IsNtfsBootSector(probe)) return FileSystemKind::kNtfs;
    if (IsFatBootSector(probe)) return FileSystemKind::kFat;
    if (IsExfatBootSector(probe)) return FileSystemKind::kExfat;
    if (IsExtSuperblock(probe)) return FileSystemKind::kExt;
    return FileSystemKind::kNone;
}

std::string_view FileSystemName(std::span<const std::uint8_t> probe) {
    switch (RecognizeFileSystem(probe)) {
        case FileSystemKind::kNtfs:
            return "NTFS";
        case FileSystemKind::kFat:
            // FAT32 is named by its type text, as in FatGeometryFromBootSector.
            if (BytesEqual(probe, kBootFat32TypeText, kFat32TypeText)) return "FAT32";
            return FatClusterCount(probe) < fat::kFat16MinimumClusters ? "FAT12" : "FAT16";
        case FileSystemKind::kExfat:
            return "exFAT";
        case FileSystemKind::kExt:
            return "ext";
        case FileSystemKind::kNone:
            break;
    }
    // BitLocker is named only when no file system was recognised.
    return IsEncryptedVolume(probe) ? "BitLocker" : "none";
}

std::uint32_t BootSectorBytesPerSector(std::span<const std::uint8_t> probe) {
    const FileSystemKind kind = RecognizeFileSystem(probe);
    // The recognised shift is 9 to 12, giving 512 to 4,096 bytes.
    if (kind == FileSystemKind::kExfat) return 1u << LoadByte(probe, kExfatBytesPerSectorShift);
    if (kind != FileSystemKind::kNtfs && kind != FileSystemKind::kFat) return 0;
    // NTFS lets the field be 0, which the engines read as 512.
    const std::uint16_t declared = LoadLe16(probe, kBootBytesPerSector);
    return declared != 0 ? declared : 512;
}

}  // namespace korvane::layout
