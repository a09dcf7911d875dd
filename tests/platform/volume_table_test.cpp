/*
 * Runs ListVolumes over a fake sysfs disk tree built on disk-image fixtures. It checks that byte
 * offsets come from sector counts times 512 and that partition types, file systems and labels are
 * read from the images. It also checks that bad or out-of-range attributes either drop a partition
 * or leave its file system unidentified. ScopedDiskTree must stay alive while ListVolumes runs.
 * The last test instead points the sysfs root at a path that does not exist.
 */
#include "platform/volume_table.h"

#include <gtest/gtest.h>

#include "support/fake_disk_tree.h"
#include "support/fixtures.h"

namespace korvane::platform {
namespace {

TEST(VolumeTable, ReadsTypesAndFileSystemsThroughTheDisk) {
    test::FakeDiskTree tree;
    tree.AddDisk("sda", test::FixturePath("mbr-disk.img"));
    // The arguments are the disk, the partition's device name, its number, its start sector and
    // its length in sectors.
    tree.AddPartition("sda", "sda1", 1, 2048, 32768);
    // Two-sector partition 3 is the MBR fixture's extended container; it gives no volume, while
    // logical partition 5 inside it does.
    tree.AddPartition("sda", "sda3", 3, 51200, 2);
    tree.AddPartition("sda", "sda5", 5, 53248, 16384);
    tree.AddDisk("sdb", test::FixturePath("gpt-disk.img"));
    tree.AddPartition("sdb", "sdb1", 1, 2048, 16384);
    tree.AddDisk("sdc", test::FixturePath("fat32.img"));  // no partition table
    test::ScopedDiskTree active(tree);

    std::vector<VolumeEntry> volumes;
    ASSERT_EQ(ListVolumes(volumes), kSuccess);
    ASSERT_EQ(volumes.size(), 4u);  // the extended container is no volume
    // Rows are in output order: disks by index, then partitions by number. A disk without a
    // partition table is listed whole, as partition 0 starting at byte 0.
    const struct {
        std::uint32_t disk, partition;
        std::uint64_t start, length;
        int type;
        const char* fileSystem;
        const char* label;
    } expected[] = {
        {0, 1, 2048 * 512, 32768 * 512, 0x06, "FAT", "KORVANE"},
        {0, 5, 53248 * 512, 16384 * 512, 0x07, "NTFS", "KORVANE"},
        {1, 1, 2048 * 512, 16384 * 512, 0x00, "exFAT", "EXFATVOL"},
        {2, 0, 0, 69632 * 512, 0x00, "FAT32", "KORVANE"},
    };
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        SCOPED_TRACE(volumes[i].devicePath);
        EXPECT_EQ(volumes[i].diskNumber, expected[i].disk);
        EXPECT_EQ(volumes[i].partitionNumber, expected[i].partition);
        EXPECT_EQ(volumes[i].startBytes, expected[i].start);
        EXPECT_EQ(volumes[i].lengthBytes, expected[i].length);
        EXPECT_EQ(volumes[i].partitionType, expected[i].type);
        EXPECT_EQ(volumes[i].identity.fileSystem, expected[i].fileSystem);
        EXPECT_EQ(volumes[i].identity.label, expected[i].label);
        EXPECT_FALSE(volumes[i].mountedSpace.has_value());
    }
    EXPECT_TRUE(volumes[0].devicePath.ends_with("/sda1"));
    EXPECT_TRUE(volumes[3].devicePath.ends_with("/sdc"));
}

TEST(VolumeTable, OddSysfsValuesGiveNoVolumeOrAnEmptyOne) {
    test::FakeDiskTree tree;
    tree.AddDisk("sda", test::FixturePath("mbr-disk.img"));
    tree.AddPartition("sda", "sda1", 1, 2048, 32768);
    // A start value with trailing garbage is not partly parsed, so sda1 drops out entirely.
    tree.SetAttribute("sda1", "start", "2048abc");
    // In bytes, 2^62 sectors × 512 is 2^71, which does not fit in 64 bits.
    tree.AddPartition("sda", "sda2", 2, 1ull << 62, 1ull << 62);  // past 64-bit offsets
    tree.AddPartition("sda", "sda4", 4, 900000, 16384);           // past the end of the disk
    tree.AddPartition("sda", "sda6", 6, 53248, 0);
    test::ScopedDiskTree active(tree);

    std::vector<VolumeEntry> volumes;
    ASSERT_EQ(ListVolumes(volumes), kSuccess);
    // Only sda4 and sda6 remain. A partition past the disk's end or of zero length is still
    // listed, just with no file system found.
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].partitionNumber, 4u);
    EXPECT_TRUE(volumes[0].identity.fileSystem.empty());
    EXPECT_EQ(volumes[1].partitionNumber, 6u);
    EXPECT_TRUE(volumes[1].identity.fileSystem.empty());
}

TEST(VolumeTable, WithoutADiskTableNothingCanBeListed) {
    ::setenv("KORVANE_SYSFS_ROOT", "/nonexistent", 1);
    // The vector starts non-empty, which shows that ListVolumes empties it even when it fails.
    std::vector<VolumeEntry> volumes(1);
    EXPECT_EQ(ListVolumes(volumes), kErrorPathNotFound);
    EXPECT_TRUE(volumes.empty());
    ::unsetenv("KORVANE_SYSFS_ROOT");
}

}  // namespace
}  // namespace korvane::platform
