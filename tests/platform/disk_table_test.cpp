/*
 * Checks the disk listing against a fake device tree. Each test adds disks, partitions and
 * attributes to tree_, activates the tree with ScopedDiskTree, then calls the listing, numbering,
 * geometry and partition lookup functions and compares their answers. A disk's number is its place
 * in the sorted list, so the numbers passed to DiskByNumber, OpenRawDisk and PartitionDeviceOfArea
 * depend on which disks the test added.
 */
#include "platform/disk_table.h"

#include <gtest/gtest.h>

#include "platform/raw_disk.h"
#include "support/fake_disk_tree.h"
#include "support/fixtures.h"

namespace korvane::platform {
namespace {

// Every disk of a test is backed by the same one-mebibyte image of zeros in a temporary folder, so
// a disk's length is 1 << 20 bytes unless the test gives it another file.
class DiskTableTest : public ::testing::Test {
protected:
    DiskTableTest() {
        image_ = folder_.Join("disk.img");
        test::WriteWholeFile(image_, std::vector<std::uint8_t>(1 << 20, 0));
    }
    test::TemporaryFolder folder_;
    std::string image_;
    test::FakeDiskTree tree_;
};

TEST_F(DiskTableTest, ListsWholeDisksInNaturalOrder) {
    tree_.AddDisk("sdb", image_);
    tree_.AddDisk("sda", image_);
    tree_.AddPartition("sda", "sda1", 1, 2048, 1000);
    tree_.AddDisk("loop10", image_, {.isLoop = true, .loopBackingFile = image_});
    tree_.AddDisk("loop2", image_, {.isLoop = true, .loopBackingFile = image_});
    tree_.AddDisk("loop3", image_, {.isLoop = true});  // no backing file: unused
    tree_.AddDisk("sr0", image_);
    tree_.SetAttribute("sr0", "device/type", "5");  // an optical drive is no hard disk
    // All additions are made before the ScopedDiskTree is built, and the calls under test run
    // while it is in scope.
    test::ScopedDiskTree active(tree_);

    std::vector<std::string> names;
    for (const DiskTableEntry& disk : ListDisks()) names.push_back(disk.name);
    // Digit runs compare as numbers, so loop2 comes before loop10. loop3 and sr0 are left out,
    // which leaves four disks.
    EXPECT_EQ(names, (std::vector<std::string>{"loop2", "loop10", "sda", "sdb"}));
    // Numbers index the sorted list: loop2 is 0, loop10 is 1, sda is 2 and sdb is 3, so 4 is past
    // the end.
    ASSERT_TRUE(DiskByNumber(2).has_value());
    EXPECT_EQ(DiskByNumber(2)->name, "sda");
    EXPECT_FALSE(DiskByNumber(4).has_value());

    const std::vector<PartitionTableEntry> partitions = ListPartitions(*DiskByNumber(2));
    ASSERT_EQ(partitions.size(), 1u);
    EXPECT_EQ(partitions[0].number, 1u);
    EXPECT_EQ(partitions[0].start512, 2048u);
}

TEST_F(DiskTableTest, RemovableByFlagOrByBus) {
    tree_.AddDisk("sda", image_);
    tree_.AddDisk("sdb", image_, {.bus = "usb"});
    tree_.AddDisk("sdc", image_, {.removableFlag = true});
    tree_.AddDisk("sdd", image_, {.bus = "mmc"});
    test::ScopedDiskTree active(tree_);
    const std::vector<DiskTableEntry> disks = ListDisks();
    ASSERT_EQ(disks.size(), 4u);
    // The list comes back in the order sda to sdd, so each index is the disk added in that place.
    // Only sda, which has neither the flag nor a usb or mmc bus, counts as fixed.
    EXPECT_FALSE(IsRemovableEntry(disks[0]));
    EXPECT_TRUE(IsRemovableEntry(disks[1]));
    EXPECT_TRUE(IsRemovableEntry(disks[2]));
    EXPECT_TRUE(IsRemovableEntry(disks[3]));
}

TEST_F(DiskTableTest, GeometryOfAFakeDiskComesFromSysfsAndItsLength) {
    tree_.AddDisk("sda", image_, {.removableFlag = true, .logicalBlockSize = 4096});
    tree_.AddDisk("sdb", image_);
    tree_.SetAttribute("sdb", "queue/logical_block_size", "garbage");
    test::ScopedDiskTree active(tree_);

    std::unique_ptr<RawDisk> disk;
    ASSERT_EQ(OpenRawDisk(0, disk), kSuccess);
    DriveGeometry geometry;
    ASSERT_EQ(disk->QueryGeometry(geometry), kSuccess);
    EXPECT_EQ(geometry.bytesPerSector, 4096u);
    EXPECT_EQ(geometry.mediaType, kMediaTypeRemovable);
    EXPECT_EQ(geometry.tracksPerCylinder, 255u);
    EXPECT_EQ(geometry.sectorsPerTrack, 63u);
    // The length is the size of the backing image: 1 << 20 = 1048576 bytes.
    std::uint64_t length = 0;
    ASSERT_EQ(disk->QueryLength(length), kSuccess);
    EXPECT_EQ(length, 1u << 20);

    ASSERT_EQ(OpenRawDisk(1, disk), kSuccess);
    ASSERT_EQ(disk->QueryGeometry(geometry), kSuccess);
    EXPECT_EQ(geometry.bytesPerSector, 512u);  // an odd value falls back
    EXPECT_EQ(geometry.mediaType, kMediaTypeFixed);

    // Only two disks exist, so number 2 is past the list.
    EXPECT_EQ(OpenRawDisk(2, disk), kErrorFileNotFound);
}

TEST_F(DiskTableTest, ADriveWithoutMediumHasNoGeometry) {
    const std::string empty = folder_.Join("empty.img");
    test::WriteWholeFile(empty, {});
    tree_.AddDisk("sda", empty);
    test::ScopedDiskTree active(tree_);
    std::unique_ptr<RawDisk> disk;
    ASSERT_EQ(OpenRawDisk(0, disk), kSuccess);
    DriveGeometry geometry;
    // An empty backing file stands for a drive with no medium: opening it succeeds, but asking for
    // its geometry fails with kErrorNotReady.
    EXPECT_EQ(disk->QueryGeometry(geometry), kErrorNotReady);
}

TEST_F(DiskTableTest, PartitionOfAnAreaIsTheOneStartingAtItsFirstSector) {
    tree_.AddDisk("sda", image_);
    tree_.AddPartition("sda", "sda1", 1, 2048, 1000);
    tree_.AddPartition("sda", "sda2", 2, 4096, 1000);
    test::ScopedDiskTree active(tree_);
    // The fake tree exposes its device folder through this environment entry, and partition device
    // paths are built below it.
    const std::string devRoot = tree_.Environment().at("KORVANE_DEV_ROOT");
    const struct {
        std::uint32_t disk;
        std::uint64_t firstSector;
        std::uint32_t sectorSize;
        std::optional<std::string> device;
    } cases[] = {
        {0, 2048, 512, devRoot + "/sda1"},
        {0, 4096, 512, devRoot + "/sda2"},
        {0, 512, 4096, devRoot + "/sda2"},  // the kernel counts in 512-byte units
        {0, 2049, 512, std::nullopt},
        {0, 0, 512, std::nullopt},
        {1, 2048, 512, std::nullopt},  // no such disk
    };
    // The area's first byte is firstSector × sectorSize, and that divided by 512 must equal a
    // partition's start. For example, 512 × 4096 / 512 = 4096, which is sda2's start. 2049 and 0
    // match no start, and disk 1 does not exist.
    for (const auto& c : cases) {
        EXPECT_EQ(PartitionDeviceOfArea(c.disk, c.firstSector, c.sectorSize), c.device)
            << c.disk << ":" << c.firstSector << "/" << c.sectorSize;
    }
}

}  // namespace
}  // namespace korvane::platform
