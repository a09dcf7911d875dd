/*
 * Tests the disk queries against a fake disk tree whose devices all point at one zero-filled
 * image, and against fixture images of several file systems. They cover removable detection and
 * disk length by disk index, image sizes, file system names and free space of unmounted images.
 * The last test links fake partitions to the real root device so that the volume stamp of an area
 * can be compared with the root file system's free space.
 */
#include "disk/device_queries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/volume_info.h"

#include "support/fake_disk_tree.h"
#include "support/fixtures.h"

namespace korvane::disk {
namespace {

TEST(DeviceQueries, AnswersForDisksOfTheTable) {
    test::TemporaryFolder folder;
    const std::string image = folder.Join("disk.img");
    // 64 KiB of zeros, the length GetDiskLength must report for disk 0 below.
    test::WriteWholeFile(image, std::vector<std::uint8_t>(64 * 1024));
    test::FakeDiskTree tree;
    tree.AddDisk("sda", image);
    tree.AddDisk("sdb", image, {.bus = "usb"});  // a stick that reports fixed media
    tree.AddDisk("sdc", image, {.removableFlag = true});
    test::ScopedDiskTree active(tree);

    EXPECT_FALSE(IsRemovableDisk(0));
    EXPECT_TRUE(IsRemovableDisk(1));
    EXPECT_TRUE(IsRemovableDisk(2));
    EXPECT_FALSE(IsRemovableDisk(3));  // cannot be opened

    std::uint64_t length = 0;
    EXPECT_EQ(GetDiskLength(0, length), platform::kSuccess);
    EXPECT_EQ(length, 64u * 1024);
    // Disk 3 does not exist in the tree, so the query fails instead of leaving a length.
    EXPECT_EQ(GetDiskLength(3, length), platform::kErrorFileNotFound);
}

TEST(DeviceQueries, ImageSizeAndVolumeFileSystems) {
    std::uint64_t size = 0;
    EXPECT_EQ(GetImageFileSize(test::FixturePath("fat12.img"), size), platform::kSuccess);
    // 1474560 bytes is 2880 sectors of 512 bytes.
    EXPECT_EQ(size, 1474560u);
    EXPECT_EQ(GetImageFileSize("/nonexistent.img", size), platform::kErrorFileNotFound);

    const struct {
        const char* image;
        const char* name;
    } cases[] = {{"fat12.img", "FAT"},  {"fat16.img", "FAT"}, {"fat32.img", "FAT32"},
                 {"ntfs.img", "NTFS"},  {"ext4.img", "ext4"}};
    for (const auto& c : cases) {
        std::string name;
        EXPECT_EQ(GetVolumeFileSystemName(test::FixturePath(c.image), name), platform::kSuccess);
        EXPECT_EQ(name, c.name) << c.image;
    }
    std::uint64_t freeBytes = 0;
    EXPECT_EQ(GetVolumeFreeSpace(test::FixturePath("fat16.img"), freeBytes),
              platform::kErrorNotReady);  // not mounted
}

// The block device holding the root file system, found in /dev by its
// device number; empty where /dev does not show it.
std::string RootFileSystemDevice() {
    struct stat root {};
    if (::stat("/", &root) != 0) return {};
    std::error_code error;
    // The error_code overload makes an unreadable /dev end the loop empty instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        struct stat device {};
        if (::stat(entry.path().c_str(), &device) == 0 && S_ISBLK(device.st_mode) &&
            device.st_rdev == root.st_dev) {
            return entry.path().string();
        }
    }
    return {};
}

TEST(DeviceQueries, VolumeStampIsTheFreeSpaceOfThePartitionStartingAtTheArea) {
    const std::string mounted = RootFileSystemDevice();
    if (mounted.empty()) GTEST_SKIP() << "the root file system is on no block device of /dev";
    test::TemporaryFolder folder;
    const std::string image = folder.Join("disk.img");
    test::WriteWholeFile(image, std::vector<std::uint8_t>(64 * 1024));
    test::FakeDiskTree tree;
    tree.AddDisk("sda", image);
    tree.AddPartition("sda", "sda1", 1, 2048, 100);
    tree.AddPartition("sda", "sda2", 2, 4096, 100);
    tree.AddDisk("sdb", image, {.logicalBlockSize = 4096});
    tree.AddPartition("sdb", "sdb1", 1, 2048, 100);
    // The links are made in the tree's device folder before ScopedDiskTree activates it.
    const std::string devRoot = tree.Environment().at("KORVANE_DEV_ROOT");
    // sda1 and sdb1 stand for the mounted root file system; sda2 is not
    // mounted anywhere.
    std::filesystem::create_symlink(mounted, devRoot + "/sda1");
    std::filesystem::create_symlink(mounted, devRoot + "/sdb1");
    std::filesystem::create_symlink(image, devRoot + "/sda2");
    test::ScopedDiskTree active(tree);

    platform::FileSystemSpace before, after;
    // Reading free space before and after the stamps brackets whatever the root file system held
    // while they were taken.
    ASSERT_EQ(platform::FileSystemSpaceAt("/", before), platform::kSuccess);
    const std::uint64_t stamp512 = VolumeStampOfArea(0, 2048);
    // sdb1 starts at 2048 units of 512 bytes, 1 MiB, which is 2048 × 512 / 4096 = 256 of sdb's
    // 4096-byte sectors.
    const std::uint64_t stamp4k = VolumeStampOfArea(1, 256);
    ASSERT_EQ(platform::FileSystemSpaceAt("/", after), platform::kSuccess);
    const std::uint64_t freeBefore = before.availableBytes, freeAfter = after.availableBytes;
    // Others may write to the root file system meanwhile.
    const std::uint64_t slack = 256 << 20;
    // Each stamp must fall between the two readings, widened by 256 MiB on either side.
    for (const std::uint64_t stamp : {stamp512, stamp4k}) {
        EXPECT_GT(stamp, 0u);
        EXPECT_LE(stamp, std::max(freeBefore, freeAfter) + slack);
        EXPECT_GE(stamp + slack, std::min(freeBefore, freeAfter));
    }
    EXPECT_EQ(VolumeStampOfArea(0, 4096), 0u);  // not mounted
    EXPECT_EQ(VolumeStampOfArea(0, 100), 0u);   // no partition starts there
    EXPECT_EQ(VolumeStampOfArea(1, 2048), 0u);  // 2048 4K sectors is not where sdb1 starts
    EXPECT_EQ(VolumeStampOfArea(7, 2048), 0u);  // no such disk
}

}  // namespace
}  // namespace korvane::disk
