#include "layout/file_system_recognition.h"

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"

namespace korvane::layout {
namespace {

using platform::LoadByte;
using platform::LoadLe16;
using platform::LoadLe32;
using platform::LoadLe64;

constexpr std::size_t kBootSectorBytes = 512;
constexpr std::uint32_t kFat32MinimumClusters = 65525;
constexpr std::uint32_t kFat16MinimumClusters = 4085;
constexpr std::uint32_t kClusterCountLimit = 0x0FFFFFF0;

bool BytesEqual(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
    return bytes.size() >= offset + text.size() &&
           std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
}

bool HasBootSignature(std::span<const std::uint8_t> bootSector) {
    return LoadByte(bootSector, 510) == 0x55 && LoadByte(bootSector, 511) == 0xAA;
}

bool IsPowerOfTwoUpTo128(std::uint8_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// Clusters as the FAT test computes them, in unsigned 32-bit arithmetic.
std::uint32_t FatClusterCount(std::span<const std::uint8_t> bootSector) {
    const std::uint16_t bytesPerSector = LoadLe16(bootSector, 11);
    const std::uint8_t sectorsPerCluster = LoadByte(bootSector, 13);
    const std::uint32_t fatSize =
        LoadLe16(bootSector, 22) != 0 ? LoadLe16(bootSector, 22) : LoadLe32(bootSector, 36);
    const std::uint32_t totalSectors =
        LoadLe32(bootSector, 32) != 0 ? LoadLe32(bootSector, 32) : LoadLe16(bootSector, 19);
    const std::uint32_t rootSectors = std::uint32_t{LoadLe16(bootSector, 17)} * 32 / bytesPerSector;
    const std::uint32_t dataSectors = totalSectors - rootSectors -
                                      std::uint32_t{LoadByte(bootSector, 16)} * fatSize -
                                      LoadLe16(bootSector, 14);
    return dataSectors / sectorsPerCluster;
}

bool PassesFat1216Test(std::span<const std::uint8_t> bootSector) {
    return LoadByte(bootSector, 16) != 0 &&
           (LoadLe16(bootSector, 19) != 0 || LoadLe32(bootSector, 32) != 0) &&
           IsPowerOfTwoUpTo128(LoadByte(bootSector, 13)) && LoadLe16(bootSector, 22) >= 1 &&
           HasBootSignature(bootSector);
}

bool PassesFat32Test(std::span<const std::uint8_t> bootSector) {
    return BytesEqual(bootSector, 82, "FAT32   ") && LoadByte(bootSector, 16) != 0 &&
           LoadLe32(bootSector, 32) != 0 && IsPowerOfTwoUpTo128(LoadByte(bootSector, 13)) &&
           LoadLe32(bootSector, 36) >= 1 && HasBootSignature(bootSector);
}

}  // namespace

bool IsNtfsBootSector(std::span<const std::uint8_t> bootSector) {
    if (bootSector.size() < kBootSectorBytes) return false;
    const std::uint8_t sectorsPerCluster = LoadByte(bootSector, 13);
    return BytesEqual(bootSector, 3, "NTFS    ") && LoadLe16(bootSector, 11) % 512 == 0 &&
           LoadLe16(bootSector, 14) == 0 && IsPowerOfTwoUpTo128(sectorsPerCluster) &&
           LoadLe64(bootSector, 40) != 0 && LoadByte(bootSector, 16) == 0 &&
           LoadLe16(bootSector, 17) == 0 && LoadLe16(bootSector, 19) == 0 &&
           LoadLe16(bootSector, 22) == 0 && LoadLe32(bootSector, 32) == 0 &&
           HasBootSignature(bootSector);
}

bool IsEncryptedVolume(std::span<const std::uint8_t> bootSector) {
    if (bootSector.size() < kBootSectorBytes) return false;
    if (BytesEqual(bootSector, 3, "-FVE-FS-")) return true;
    const std::uint8_t* tail = bootSector.data() + 480;
    return std::all_of(tail, tail + 8, [](std::uint8_t b) { return b == 0x78; }) &&
           std::all_of(tail + 8, tail + 27, [](std::uint8_t b) { return b == 0xFF; }) &&
           tail[27] == 0x00 && tail[28] == 0x1F && tail[29] == 0x2C;
}

bool IsFatBootSector(std::span<const std::uint8_t> bootSector) {
    if (bootSector.size() < kBootSectorBytes || IsEncryptedVolume(bootSector)) return false;
    const std::uint16_t bytesPerSector = LoadLe16(bootSector, 11);
    if (bytesPerSector == 0 || LoadByte(bootSector, 13) == 0 || bytesPerSector % 512 != 0) {
        return false;
    }
    const std::uint32_t clusters = FatClusterCount(bootSector);
    if (clusters >= kClusterCountLimit) return false;
    if (clusters >= kFat32MinimumClusters) {
        return PassesFat32Test(bootSector) || PassesFat1216Test(bootSector);
    }
    return PassesFat1216Test(bootSector) || PassesFat32Test(bootSector);
}

bool IsExtSuperblock(std::span<const std::uint8_t> probe) {
    if (probe.size() < 2048) return false;
    const std::span<const std::uint8_t> superblock = probe.subspan(1024, 1024);
    const std::uint32_t inodes = LoadLe32(superblock, 0);
    const std::uint32_t blocks = LoadLe32(superblock, 4);
    const std::uint32_t firstDataBlock = LoadLe32(superblock, 20);
    const std::uint32_t blockSizeShift = LoadLe32(superblock, 24);
    const std::uint32_t blocksPerGroup = LoadLe32(superblock, 32);
    const std::uint32_t inodesPerGroup = LoadLe32(superblock, 40);
    const std::uint32_t firstInode = LoadLe32(superblock, 84);
    if (LoadLe16(superblock, 56) != 0xEF53 || blocks == 0 || inodes == 0 || blocksPerGroup == 0 ||
        inodesPerGroup == 0 || firstInode <= 2) {
        return false;
    }
    if ((blocks - firstDataBlock - 1) / blocksPerGroup != (inodes - 1) / inodesPerGroup) return false;
    // A shift of 32 or more would be undefined in C++; such a block size is
    // not 1,024 either.
    const bool oneKilobyteBlocks = blockSizeShift == 0;
    if (firstDataBlock != (oneKilobyteBlocks ? 1u : 0u)) return false;
    return inodes > firstInode;
}

FileSystemKind RecognizeFileSystem(std::span<const std::uint8_t> probe) {
    if (IsNtfsBootSector(probe)) return FileSystemKind::kNtfs;
    if (IsFatBootSector(probe)) return FileSystemKind::kFat;
    if (IsExtSuperblock(probe)) return FileSystemKind::kExt;
    return FileSystemKind::kNone;
}

std::string_view FileSystemName(std::span<const std::uint8_t> probe) {
    switch (RecognizeFileSystem(probe)) {
        case FileSystemKind::kNtfs:
            return "NTFS";
        case FileSystemKind::kFat:
            if (BytesEqual(probe, 82, "FAT32   ")) return "FAT32";
            return FatClusterCount(probe) < kFat16MinimumClusters ? "FAT12" : "FAT16";
        case FileSystemKind::kExt:
            return "ext";
        case FileSystemKind::kNone:
            break;
    }
    return IsEncryptedVolume(probe) ? "BitLocker" : "none";
}

std::uint32_t BootSectorBytesPerSector(std::span<const std::uint8_t> probe) {
    const FileSystemKind kind = RecognizeFileSystem(probe);
    if (kind != FileSystemKind::kNtfs && kind != FileSystemKind::kFat) return 0;
    // NTFS lets the field be 0, which the engines read as 512.
    const std::uint16_t declared = LoadLe16(probe, 11);
    return declared != 0 ? declared : 512;
}

}  // namespace korvane::layout
