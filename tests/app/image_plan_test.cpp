/*
 * Tests image planning. PlanPartitionImage and PlanDiskImage turn a partition record or a disk
 * number into an ImagePlan, with a default name, a sector size, a byte count and a source area;
 * sector sizes are asked of FakeMediaQueries over a FakeDiscovery. DestinationMessageKey checks an
 * output path against a plan and returns a message key, empty when the path is acceptable.
 */
#include "app/image_plan.h"

#include <gtest/gtest.h>

#include "support/fake_media_queries.h"

namespace korvane::app {
namespace {

using test::FakeDiscovery;
using test::FakeMediaQueries;

constexpr std::uint64_t kGiB = 1ull << 30;

// A record for letter 3 on disk 1 from sector 2048. The file system's size and the partition's
// sector count are set separately, so a test can make either one the larger.
PartitionRecord Partition(std::uint64_t totalBytes, std::uint64_t sectorCount) {
    PartitionRecord record;
    record.letter = 3;
    record.diskNumber = 1;
    record.fsName = "NTFS";
    record.firstSector = 2048;
    record.sectorCount = sectorCount;
    record.totalBytes = totalBytes;
    return record;
}

TEST(ImagePlan, APartitionImageIsNamedAfterItsRowAndHoldsTheWholePartition) {
    FakeDiscovery discovery;
    // Disk 1 reports 4096-byte sectors, which the plan must use.
    discovery.AddDisk(1, 1'000'000, 4096);
    FakeMediaQueries queries(discovery);

    // The file system reports less than its partition: the copy takes it all.
    const ImagePlan plan = PlanPartitionImage(Partition(100 * 4096, 200), "800.00 KB", queries);
    EXPECT_EQ(plan.defaultName, "3 (NTFS, 800.00 KB)");
    EXPECT_EQ(plan.sectorSize, 4096u);
    // 200 sectors × 4096 bytes is 819,200 bytes, more than the reported 409,600, so the image
    // takes the partition's size.
    EXPECT_EQ(plan.imageBytes, 200u * 4096);
    EXPECT_EQ(plan.area.kind, SourceArea::Kind::kDisk);
    EXPECT_EQ(plan.area.diskNumber, 1u);
    EXPECT_EQ(plan.area.firstSector, 2048u);
    EXPECT_EQ(plan.area.sectorCount, 200u);

    // A disk that cannot be asked: 512-byte sectors, and the reported size
    // where it is the larger.
    discovery.disks.clear();
    // With no disk to ask, the sector size falls back to 512. 1000 × 512 is 512,000 bytes, less
    // than the reported 5 GiB, so the larger reported size wins.
    const ImagePlan unknown = PlanPartitionImage(Partition(5 * kGiB, 1000), "5.00 GB", queries);
    EXPECT_EQ(unknown.sectorSize, 512u);
    EXPECT_EQ(unknown.imageBytes, 5 * kGiB);
}

TEST(ImagePlan, AWholeDiskImageIsNamedAfterTheDiskAndHoldsItAll) {
    FakeDiscovery discovery;
    discovery.AddDisk(0, 80'000);
    FakeMediaQueries queries(discovery);
    const ImagePlan plan = PlanDiskImage(0, queries);
    // Disk number 0 is named "Physical Disk 1": names count from one.
    EXPECT_EQ(plan.defaultName, "Physical Disk 1");
    // 80,000 sectors × 512 bytes is 40,960,000 bytes.
    EXPECT_EQ(plan.imageBytes, 80'000u * 512);
    EXPECT_EQ(plan.area.firstSector, 0u);
    EXPECT_EQ(plan.area.sectorCount, 80'000u);
}

// Each case pairs two checks to show which one decides. A device comes first. Then comes the
// imaged partition, even with no free space. Then the FAT limits: FAT32 refuses 5 GiB but takes 3
// GiB, and FAT16 refuses 3 GiB but takes 2 GiB. Last comes free space, which must be strictly
// larger than the image; unknown free space passes.
TEST(ImagePlan, DestinationChecksGiveTheirMessagesInOrder) {
    const struct {
        const char* name;
        disk::DestinationFacts facts;
        std::uint64_t imageBytes;
        const char* expected;
    } cases[] = {
        {"a roomy ext4 folder", {false, false, "ext4", 100 * kGiB}, 5 * kGiB, ""},
        {"a device", {true, false, "", std::nullopt}, kGiB, "MSG0222"},
        {"the imaged partition, even when also too small",
         {false, true, "vfat FAT32", 0},
         5 * kGiB,
         "MSG0218"},
        {"FAT32 and 5 GB", {false, false, "FAT32", 100 * kGiB}, 5 * kGiB, "MSG0220"},
        {"FAT32 and 3 GB passes both file-system checks",
         {false, false, "FAT32", 100 * kGiB},
         3 * kGiB,
         ""},
        {"FAT16 and 3 GB", {false, false, "FAT16", 100 * kGiB}, 3 * kGiB, "MSG0219"},
        {"FAT16 and 2 GB", {false, false, "FAT16", 100 * kGiB}, 2 * kGiB, ""},
        {"free space equal to the image is not enough",
         {false, false, "ext4", 3 * kGiB},
         3 * kGiB,
         "MSG0221"},
        {"free space that cannot be asked passes",
         {false, false, "ext4", std::nullopt},
         3 * kGiB,
         ""},
    };
    for (const auto& c : cases) {
        FakeDiscovery discovery;
        FakeMediaQueries queries(discovery);
        queries.destination = c.facts;
        ImagePlan plan;
        plan.imageBytes = c.imageBytes;
        EXPECT_EQ(DestinationMessageKey(plan, "/media/out.img", queries), c.expected) << c.name;
        // The destination is asked about exactly once per check, including when the first fact
        // already decides the message.
        EXPECT_EQ(queries.askedDestinations, std::vector<std::string>{"/media/out.img"}) << c.name;
    }
}

}  // namespace
}  // namespace korvane::app
