#include "disk/read_past_errors.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/faulty_block_reader.h"
#include "support/faulty_raw_disk.h"

namespace korvane::disk {
namespace {

constexpr std::uint32_t kSector = 512;

struct PastErrorsCase {
    const char* name;
    std::vector<std::uint32_t> badSectors;  // of the 64 read, from sector 0
    // The sectors that come as zeros (those skipped in a dead stretch too).
    std::vector<std::uint32_t> zeroSectors;
    // The device's count once the same read is made again: each sector
    // that came as zeros counts once, whether it failed or was skipped.
    std::uint64_t countAfterTwoReads;
};

class ReadSectorsPastErrorsTest : public ::testing::TestWithParam<PastErrorsCase> {};

TEST_P(ReadSectorsPastErrorsTest, GivesZerosExactlyWhereSectorsDoNotRead) {
    const PastErrorsCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = test::NumberedSectors(64, kSector);
    auto reader = std::make_unique<test::FaultyBlockReader>(bytes);
    for (const std::uint32_t bad : c.badSectors) {
        reader->badRanges.push_back({std::uint64_t{bad} * kSector, std::uint64_t{bad + 1} * kSector});
    }
    test::FaultyBlockReader& requests = *reader;
    SectorDevice device;
    ASSERT_EQ(OpenImageDevice(std::move(reader), device), 0);

    std::vector<std::uint8_t> buffer(bytes.size(), 0xEE);
    std::uint32_t unreadable = 0;
    std::vector<std::uint32_t> places;
    ASSERT_EQ(ReadSectorsPastErrors(64, device, buffer.data(), 0, kSector, unreadable, &places), 0);
    EXPECT_EQ(places, c.zeroSectors);
    EXPECT_EQ(unreadable, c.zeroSectors.size());
    EXPECT_EQ(device.unreadable->Count(), c.zeroSectors.size());
    EXPECT_EQ(device.ownUnreadable->Count(), c.zeroSectors.size());
    for (std::uint32_t s = 0; s < 64; ++s) {
        const bool zero = std::ranges::find(c.zeroSectors, s) != c.zeroSectors.end();
        const auto at = std::size_t{s} * kSector;
        EXPECT_TRUE(zero ? std::all_of(buffer.begin() + at, buffer.begin() + at + kSector,
                                       [](std::uint8_t b) { return b == 0; })
                         : std::equal(buffer.begin() + at, buffer.begin() + at + kSector,
                                      bytes.begin() + at))
            << "sector " << s;
    }

    // A second read asks no sector that failed again, and counts none twice.
    const std::size_t before = requests.requestOffsets.size();
    ASSERT_EQ(ReadSectorsPastErrors(64, device, buffer.data(), 0, kSector, unreadable), 0);
    EXPECT_EQ(device.unreadable->Count(), c.countAfterTwoReads);
    EXPECT_EQ(device.ownUnreadable->Count(), c.countAfterTwoReads);
    for (std::size_t i = before; i < requests.requestOffsets.size(); ++i) {
        if (requests.requestSizes[i] != kSector) continue;
        EXPECT_EQ(std::ranges::find(c.badSectors, requests.requestOffsets[i] / kSector),
                  c.badSectors.end())
            << "sector " << requests.requestOffsets[i] / kSector << " asked for again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSectorsPastErrorsTest,
    ::testing::Values(PastErrorsCase{"AllRead", {}, {}, 0},
                      PastErrorsCase{"TwoApart", {3, 40}, {3, 40}, 2},
                      PastErrorsCase{"TwoInARow", {10, 11}, {10, 11}, 2},
                      PastErrorsCase{"LastSector", {63}, {63}, 1},
                      // Eight failures in a row: the rest of the read is
                      // skipped, though sector 20 would read.
                      PastErrorsCase{"DeadStretch",
                                     {12, 13, 14, 15, 16, 17, 18, 19, 21},
                                     [] {
                                         std::vector<std::uint32_t> s;
                                         for (std::uint32_t i = 12; i < 64; ++i) s.push_back(i);
                                         return s;
                                     }(),
                                     8 + 44}),
    [](const auto& info) { return std::string(info.param.name); });

// Two devices on one source, reading in different sector sizes, share one
// set: a bad sector both meet counts once, and the second does not ask for
// it again.
TEST(ReadSectorsPastErrors, DevicesSharingASetCountASectorOnce) {
    const std::vector<std::uint8_t> bytes = test::NumberedSectors(64, kSector);
    const auto faulty = [&] {
        auto reader = std::make_unique<test::FaultyBlockReader>(bytes);
        reader->badRanges = {{9 * kSector, 10 * kSector}, {40 * kSector, 41 * kSector}};
        return reader;
    };
    SectorDevice small;
    SectorDevice large;
    ASSERT_EQ(OpenImageDevice(faulty(), small), 0);
    auto largeReader = faulty();
    test::FaultyBlockReader& largeRequests = *largeReader;
    ASSERT_EQ(OpenImageDevice(std::move(largeReader), large), 0);
    CountImageSectorsIn(large, 4 * kSector);

    std::vector<std::uint8_t> buffer(bytes.size());
    std::uint32_t unreadable = 0;
    ASSERT_EQ(ReadSectorsPastErrors(16, small, buffer.data(), 0, kSector, unreadable), 0);
    EXPECT_EQ(unreadable, 1u);
    auto shared = std::make_shared<UnreadableSectors>(kSector);
    ShareUnreadable(small, shared);
    ShareUnreadable(large, shared);
    EXPECT_EQ(shared->Count(), 1u) << "what the device counted before joins the set";

    const std::size_t before = largeRequests.requestOffsets.size();
    ASSERT_EQ(ReadSectorsPastErrors(16, large, buffer.data(), 0, 4 * kSector, unreadable), 0);
    // Sector 9 lies in large sector 2, known failed; sector 40 in large
    // sector 10, which fails now: 4 sectors of 512 each.
    EXPECT_EQ(unreadable, 2u);
    EXPECT_EQ(shared->Count(), 1u + 4 + 3) << "the failed large sector 2 widens sector 9 to it";
    EXPECT_EQ(small.unreadable->Count(), shared->Count());
    for (std::size_t i = before; i < largeRequests.requestOffsets.size(); ++i) {
        EXPECT_FALSE(largeRequests.requestSizes[i] == 4 * kSector &&
                     largeRequests.requestOffsets[i] == 8 * kSector)
            << "the sector known to be bad was asked for again";
    }
}

TEST(ReadSectorsPastErrors, RefusesARangePastTheDeviceWithoutReading) {
    auto reader = std::make_unique<test::FaultyBlockReader>(test::NumberedSectors(8, kSector));
    test::FaultyBlockReader& requests = *reader;
    SectorDevice device;
    ASSERT_EQ(OpenImageDevice(std::move(reader), device), 0);
    std::vector<std::uint8_t> buffer(9 * kSector);
    std::uint32_t unreadable = 0;
    EXPECT_EQ(ReadSectorsPastErrors(9, device, buffer.data(), 0, kSector, unreadable),
              platform::kErrorInvalidParameter);
    EXPECT_TRUE(requests.requestOffsets.empty());
}

}  // namespace
}  // namespace korvane::disk
