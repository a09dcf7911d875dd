#include "disk/device_queries.h"

#include <gtest/gtest.h>

#include "support/fake_disk_tree.h"
#include "support/fixtures.h"

namespace korvane::disk {
namespace {

TEST(DeviceQueries, AnswersForDisksOfTheTable) {
    test::TemporaryFolder folder;
    const std::string image = folder.Join("disk.img");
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
    EXPECT_EQ(GetDiskLength(3, length), platform::kErrorFileNotFound);
}

TEST(DeviceQueries, ImageSizeAndVolumeFileSystems) {
    std::uint64_t size = 0;
    EXPECT_EQ(GetImageFileSize(test::FixturePath("fat12.img"), size), platform::kSuccess);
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

}  // namespace
}  // namespace korvane::disk
