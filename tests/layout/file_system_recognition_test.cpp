/*
 * Tests how a probe of an image's first kProbeBytes is recognised as FAT, NTFS, exFAT, ext or
 * nothing, along with the checks behind that answer. Real fixture images pin down the kind, the
 * name and the sector size read from the boot sector. Hand-built NTFS and FAT boot sectors and an
 * ext superblock then have one field changed at a time to show which values each rule accepts. A
 * BitLocker mark must stop a sector that is otherwise good FAT from being taken as FAT.
 */
#include "layout/file_system_recognition.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/little_endian.h"
#include "support/fixtures.h"

namespace korvane::layout {
namespace {

using platform::StoreLe16;
using platform::StoreLe32;
using platform::StoreLe64;

// Cuts or zero-pads the whole file to exactly kProbeBytes, the size the recognition functions are
// given.
std::vector<std::uint8_t> ProbeOf(const std::string& fixture) {
    std::vector<std::uint8_t> bytes = test::ReadWholeFile(test::FixturePath(fixture));
    bytes.resize(kProbeBytes);
    return bytes;
}

TEST(FileSystemRecognition, NamesTheRealImages) {
    const struct {
        const char* fixture;
        const char* name;
        FileSystemKind kind;
        // This is 0 for ext, which has no boot-sector sector size to report.
        std::uint32_t bytesPerSector;
    } cases[] = {
        {"fat12.img", "FAT12", FileSystemKind::kFat, 512},
        {"fat16.img", "FAT16", FileSystemKind::kFat, 512},
        {"fat16-4k.img", "FAT16", FileSystemKind::kFat, 4096},
        {"fat32.img", "FAT32", FileSystemKind::kFat, 512},
        {"ntfs.img", "NTFS", FileSystemKind::kNtfs, 512},
        {"ntfs-4k.img", "NTFS", FileSystemKind::kNtfs, 4096},
        {"ext4.img", "ext", FileSystemKind::kExt, 0},
        {"exfat-deleted.img", "exFAT", FileSystemKind::kExfat, 512},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> probe = ProbeOf(c.fixture);
        EXPECT_EQ(RecognizeFileSystem(probe), c.kind) << c.fixture;
        EXPECT_EQ(FileSystemName(probe), c.name) << c.fixture;
        EXPECT_EQ(BootSectorBytesPerSector(probe), c.bytesPerSector) << c.fixture;
    }
    // Random bytes from seed 7 and an all-zero probe must both come out as none.
    const std::vector<std::uint8_t> random = test::RandomBytes(kProbeBytes, 7);
    EXPECT_EQ(RecognizeFileSystem(random), FileSystemKind::kNone);
    EXPECT_EQ(FileSystemName(random), "none");
    EXPECT_EQ(FileSystemName(std::vector<std::uint8_t>(kProbeBytes)), "none");
}

// A minimal NTFS boot sector that passes every rule.
std::vector<std::uint8_t> NtfsBootSector() {
    // Byte 3 holds the "NTFS    " name, 11 the bytes per sector, 13 the sectors per cluster, 40
    // the 64-bit sector total and 510 the 55 AA signature. Every FAT-only field stays zero.
    std::vector<std::uint8_t> sector(512);
    std::memcpy(&sector[3], "NTFS    ", 8);
    StoreLe16(&sector[11], 512);
    sector[13] = 8;
    StoreLe64(&sector[40], 2000000);
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

TEST(FileSystemRecognition, NtfsRules) {
    EXPECT_TRUE(IsNtfsBootSector(NtfsBootSector()));
    const struct {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        bool expected;
    } cases[] = {
        {"128 sectors per cluster", 13, 128, true},
        {"3 sectors per cluster", 13, 3, false},
        {"0 sectors per cluster", 13, 0, false},
        {"reserved sectors", 14, 1, false},
        {"FAT count", 16, 2, false},
        {"root entries", 17, 1, false},
        {"16-bit total", 19, 1, false},
        {"FAT size", 22, 1, false},
        {"32-bit total", 32, 1, false},
        {"bytes per sector 0 passes", 12, 0, true},
        {"no signature", 510, 0, false},
    };
    // Each case changes one byte of a good sector. Sectors per cluster must be a nonzero power of
    // two such as 128, each FAT-only field must stay zero, and the signature must be present.
    for (const auto& c : cases) {
        std::vector<std::uint8_t> sector = NtfsBootSector();
        sector[c.offset] = c.value;
        // Byte 12 is the high byte of the 512 (0x0200) at offset 11, so clearing 11 as well makes
        // the whole field 0, which the rules let through.
        if (c.offset == 12) sector[11] = 0;  // a field of 0
        EXPECT_EQ(IsNtfsBootSector(sector), c.expected) << c.what;
    }
    std::vector<std::uint8_t> noTotal = NtfsBootSector();
    StoreLe64(&noTotal[40], 0);
    EXPECT_FALSE(IsNtfsBootSector(noTotal));
    std::vector<std::uint8_t> oddSectorSize = NtfsBootSector();
    // 520 is not a power of two, so it is refused even though it is nonzero.
    StoreLe16(&oddSectorSize[11], 520);
    EXPECT_FALSE(IsNtfsBootSector(oddSectorSize));
    const std::vector<std::uint8_t> whole = NtfsBootSector();
    // 511 bytes are one short of a sector, so the signature at 510 and 511 cannot be read.
    EXPECT_FALSE(IsNtfsBootSector(std::span(whole).first(511)));
}

// A FAT boot sector with the given geometry.
std::vector<std::uint8_t> FatBootSector(std::uint32_t totalSectors, std::uint8_t sectorsPerCluster,
                                        std::uint32_t fatSize, bool fat32) {
    // Both kinds get two FATs. FAT32 gets 32 reserved sectors and no root entries; FAT12/16 gets
    // one reserved sector and 512 root entries. The total goes in the 16-bit field only when it is
    // below 65536 and the volume is not FAT32; otherwise it goes in the 32-bit field at 32.
    std::vector<std::uint8_t> sector(512);
    StoreLe16(&sector[11], 512);
    sector[13] = sectorsPerCluster;
    StoreLe16(&sector[14], fat32 ? 32 : 1);
    sector[16] = 2;
    StoreLe16(&sector[17], fat32 ? 0 : 512);
    if (totalSectors < 65536 && !fat32) {
        StoreLe16(&sector[19], static_cast<std::uint16_t>(totalSectors));
    } else {
        StoreLe32(&sector[32], totalSectors);
    }
    if (fat32) {
        StoreLe32(&sector[36], fatSize);
        std::memcpy(&sector[82], "FAT32   ", 8);
    } else {
        StoreLe16(&sector[22], static_cast<std::uint16_t>(fatSize));
    }
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

TEST(FileSystemRecognition, FatRules) {
    // These two good sectors, 32768 sectors at 4 per cluster and 4194304 at 8 per cluster with the
    // FAT32 text, are the baselines that the checks below change.
    EXPECT_TRUE(IsFatBootSector(FatBootSector(32768, 4, 32, false)));
    EXPECT_TRUE(IsFatBootSector(FatBootSector(4194304, 8, 4096, true)));

    // 16-bit total field of 0 with the 32-bit one set is still FAT16.
    std::vector<std::uint8_t> large16 = FatBootSector(1048576, 32, 128, false);
    // 1048576 does not fit in 16 bits, so FatBootSector stored it at offset 32 and left the 16-bit
    // field 0.
    EXPECT_TRUE(IsFatBootSector(large16));
    StoreLe32(&large16[32], 0);
    EXPECT_FALSE(IsFatBootSector(large16));  // no total at all

    // Clusters around 65,525: a FAT32 text is needed above, not below.
    const std::uint32_t fat32Overhead = 32 + 2 * 600;
    // 32 reserved sectors plus two FATs of 600 make 1232 sectors, so at one sector per cluster
    // this volume has 65525 data sectors and as many clusters.
    std::vector<std::uint8_t> justFat32 = FatBootSector(fat32Overhead + 65525, 1, 600, true);
    EXPECT_TRUE(IsFatBootSector(justFat32));
    std::memcpy(&justFat32[82], "FAT16   ", 8);
    EXPECT_FALSE(IsFatBootSector(justFat32));  // no 16-bit FAT size either
    StoreLe16(&justFat32[22], 600);            // ...but with one the 12/16 test passes
    EXPECT_TRUE(IsFatBootSector(justFat32));

    // Clusters of 0x0FFFFFF0 or more are refused, even with every field set.
    std::vector<std::uint8_t> huge = FatBootSector(0xFFFFFFFF, 1, 1, true);
    EXPECT_FALSE(IsFatBootSector(huge));
    // The overhead is 32 reserved sectors plus two one-sector FATs, 34 in all, which leaves
    // 0x0FFFFFEF clusters, one below the refused 0x0FFFFFF0; the huge case has 0xFFFFFFDD. The
    // next case, 100 sectors with FATs of 1000, needs 2032 sectors before its data.
    std::vector<std::uint8_t> justBelow = FatBootSector(0x0FFFFFEF + 34, 1, 1, true);
    EXPECT_TRUE(IsFatBootSector(justBelow));

    // Sizes that do not fit wrap in 32-bit arithmetic and are refused.
    EXPECT_FALSE(IsFatBootSector(FatBootSector(100, 1, 1000, true)));

    // As for NTFS, sectors per cluster must be a nonzero power of two.
    std::vector<std::uint8_t> badCluster = FatBootSector(32768, 4, 32, false);
    badCluster[13] = 3;
    EXPECT_FALSE(IsFatBootSector(badCluster));
    badCluster[13] = 0;
    EXPECT_FALSE(IsFatBootSector(badCluster));
    std::vector<std::uint8_t> noFats = FatBootSector(32768, 4, 32, false);
    noFats[16] = 0;
    EXPECT_FALSE(IsFatBootSector(noFats));
    std::vector<std::uint8_t> bad512 = FatBootSector(32768, 4, 32, false);
    // Bytes per sector of 1000 and of 0 are both refused.
    StoreLe16(&bad512[11], 1000);
    EXPECT_FALSE(IsFatBootSector(bad512));
    StoreLe16(&bad512[11], 0);
    EXPECT_FALSE(IsFatBootSector(bad512));
}

TEST(FileSystemRecognition, BitLockerIsNeverFat) {
    std::vector<std::uint8_t> sector = FatBootSector(32768, 4, 32, false);
    ASSERT_TRUE(IsFatBootSector(sector));
    // Only the OEM name at byte 3 changes, so everything that made the sector FAT still holds.
    std::memcpy(&sector[3], "-FVE-FS-", 8);
    EXPECT_TRUE(IsEncryptedVolume(sector));
    EXPECT_FALSE(IsFatBootSector(sector));
    // FileSystemName takes a whole probe, so the sector is padded with zeros to kProbeBytes.
    sector.resize(kProbeBytes);
    EXPECT_EQ(FileSystemName(sector), "BitLocker");

    // The other BitLocker mark: 8 x 0x78, 19 x 0xFF, then 00 1F 2C at 480.
    std::vector<std::uint8_t> marked = FatBootSector(32768, 4, 32, false);
    // Fills bytes 480 to 487 and 488 to 506, then 507 to 509. Changing one of those last bytes
    // must remove the mark.
    std::memset(&marked[480], 0x78, 8);
    std::memset(&marked[488], 0xFF, 19);
    marked[507] = 0x00;
    marked[508] = 0x1F;
    marked[509] = 0x2C;
    EXPECT_TRUE(IsEncryptedVolume(marked));
    marked[508] = 0x1E;
    EXPECT_FALSE(IsEncryptedVolume(marked));
}

// Builds an ext superblock at byte 1024 with only the fields the checks read: inode count, block
// count, first data block, block-size shift, blocks and inodes per group, the 0xEF53 magic at 56
// and a first inode of 11 at 84.
std::vector<std::uint8_t> ExtProbe(std::uint32_t inodes, std::uint32_t blocks,
                                   std::uint32_t firstDataBlock, std::uint32_t sizeShift,
                                   std::uint32_t blocksPerGroup, std::uint32_t inodesPerGroup) {
    std::vector<std::uint8_t> probe(kProbeBytes);
    std::uint8_t* superblock = &probe[1024];
    StoreLe32(superblock + 0, inodes);
    StoreLe32(superblock + 4, blocks);
    StoreLe32(superblock + 20, firstDataBlock);
    StoreLe32(superblock + 24, sizeShift);
    StoreLe32(superblock + 32, blocksPerGroup);
    StoreLe32(superblock + 40, inodesPerGroup);
    StoreLe16(superblock + 56, 0xEF53);
    StoreLe32(superblock + 84, 11);
    return probe;
}

TEST(FileSystemRecognition, ExtGroupArithmetic) {
    // 4 groups of 8,192 blocks (1 KiB blocks start at block 1) and 2,048 inodes.
    EXPECT_TRUE(IsExtSuperblock(ExtProbe(8192, 32768, 1, 0, 8192, 2048)));
    // The block count now needs a fifth group that the inodes do not have.
    EXPECT_FALSE(IsExtSuperblock(ExtProbe(8192, 32770, 1, 0, 8192, 2048)));
    // 4 KiB blocks must start at block 0.
    EXPECT_TRUE(IsExtSuperblock(ExtProbe(8192, 131072, 0, 2, 32768, 2048)));
    // A shift of 2 means 1024 << 2 = 4096-byte blocks, and 131072 of them in groups of 32768 make
    // 4 groups for 4 × 2048 = 8192 inodes. So only the first data block of 1 fails here, and the
    // next line fails because 1 KiB blocks start at 0.
    EXPECT_FALSE(IsExtSuperblock(ExtProbe(8192, 131072, 1, 2, 32768, 2048)));
    EXPECT_FALSE(IsExtSuperblock(ExtProbe(8192, 32768, 0, 0, 8192, 2048)));
    // Zero counts, a first inode of 2 or a count not above it.
    EXPECT_FALSE(IsExtSuperblock(ExtProbe(8192, 32768, 1, 0, 0, 2048)));
    std::vector<std::uint8_t> lowFirstInode = ExtProbe(8192, 32768, 1, 0, 8192, 2048);
    // Replaces the first inode of 11 at offset 84.
    StoreLe32(&lowFirstInode[1024 + 84], 2);
    EXPECT_FALSE(IsExtSuperblock(lowFirstInode));
    // 11 inodes are not above the first inode of 11.
    EXPECT_FALSE(IsExtSuperblock(ExtProbe(11, 100, 1, 0, 8192, 2048)));
    // A block-size exponent of 32 or more must not shift out of range.
    EXPECT_FALSE(IsExtSuperblock(ExtProbe(8192, 131072, 1, 40, 32768, 2048)));
}

}  // namespace
}  // namespace korvane::layout
