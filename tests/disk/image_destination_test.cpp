/*
 * Tests JudgeImageDestination with a table of facts about the output location (whether it is a
 * device, whether it lies on the imaged area, its file system name and optional free space) and an
 * image size. Each case expects the first problem found, in the order device, imaged area, FAT
 * size limits, then free space.
 */
#include "disk/image_destination.h"

#include <gtest/gtest.h>

namespace korvane::disk {
namespace {

constexpr std::uint64_t kGiB = 1ull << 30;

// Boundaries: FAT32 refuses exactly 4 GiB but accepts one byte less, while FAT accepts exactly 2
// GiB. Free space must exceed the size strictly, and unknown free space raises no problem. The
// name "fat32" shows that matching ignores case.
TEST(ImageDestination, ChecksInTheOrderTheMediaPageMakesThem) {
    using P = DestinationProblem;
    const struct {
        const char* name;
        DestinationFacts facts;
        std::uint64_t imageBytes;
        P expected;
    } cases[] = {
        {"a device before anything else", {true, true, "FAT32", 0}, 5 * kGiB, P::kOutputIsDevice},
        {"on the imaged area", {false, true, "FAT32", 0}, 5 * kGiB, P::kOnImagedArea},
        {"5 GB on FAT32", {false, false, "FAT32", 100 * kGiB}, 5'000'000'000, P::kTooLargeForFat32},
        {"exactly 4 GiB on FAT32", {false, false, "fat32", 100 * kGiB}, 4 * kGiB, P::kTooLargeForFat32},
        {"4 GiB less a byte on FAT32", {false, false, "FAT32", 100 * kGiB}, 4 * kGiB - 1, P::kNone},
        {"3 GB on FAT32", {false, false, "FAT32", 100 * kGiB}, 3'000'000'000, P::kNone},
        {"3 GB on FAT16", {false, false, "FAT", 100 * kGiB}, 3'000'000'000, P::kTooLargeForFat},
        {"exactly 2 GiB on FAT16", {false, false, "FAT", 100 * kGiB}, 2 * kGiB, P::kNone},
        {"exFAT holds large files", {false, false, "exFAT", 100 * kGiB}, 50 * kGiB, P::kNone},
        {"free space equal to the size", {false, false, "NTFS", 1000}, 1000, P::kNotEnoughSpace},
        {"free space one byte larger", {false, false, "ext4", 1001}, 1000, P::kNone},
        {"free space unknown", {false, false, "", std::nullopt}, 50 * kGiB, P::kNone},
        {"FAT32 limit before free space", {false, false, "FAT32", 1}, 5 * kGiB, P::kTooLargeForFat32},
    };
    // The case name is printed so a failing row can be found in the table.
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeImageDestination(c.facts, c.imageBytes), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace korvane::disk
