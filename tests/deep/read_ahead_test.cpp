#include "deep/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/faulty_raw_disk.h"

namespace korvane::deep {
namespace {

struct SectorRun {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

// A sweep's reads, 64 KiB at a time, over a device of numbered sectors
// with bad stretches: what it was given, the sectors that came as zeros
// and the single-sector reads that failed.
TEST(ReadAheadOnFailingMedia, BadSectorsComeAsZerosAndADeadStretchCostsBoundedReads) {
    constexpr std::uint64_t kSectors = 4096;
    constexpr std::uint32_t kBuffer = 128;
    const struct {
        const char* name;
        std::vector<SectorRun> bad;
        std::vector<SectorRun> zeros;  // bad sectors and those skipped after them
        std::uint64_t unreadable;
        std::size_t failedSectorReads;
    } cases[] = {
        {"a disk that reads", {}, {}, 0, 0},
        {"one bad sector", {{130, 1}}, {{130, 1}}, 1, 1},
        {"the first and the last sector", {{0, 1}, {4095, 1}}, {{0, 1}, {4095, 1}}, 2, 2},
        {"a pair and a single in one buffer", {{300, 2}, {310, 1}}, {{300, 2}, {310, 1}}, 3, 3},
        {"the last sector of a block ahead", {{2047, 1}}, {{2047, 1}}, 1, 1},
        {"seven in a row are each tried", {{1000, 7}}, {{1000, 7}}, 7, 7},
        // Eight failures in a row end each buffer's tries; the readable
        // sectors after the stretch in its last buffer are skipped too.
        {"a dead stretch", {{520, 200}}, {{520, 248}}, 248, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = test::NumberedSectors(kSectors, 512);
        auto owned = std::make_unique<test::FaultyBlockReader>(bytes);
        test::FaultyBlockReader& reader = *owned;
        for (const SectorRun& run : c.bad)
            reader.badRanges.push_back({run.first * 512, (run.first + run.count) * 512});
        disk::SectorDevice device;
        ASSERT_EQ(disk::OpenImageDevice(std::move(owned), device), platform::kSuccess);

        // The reader belongs to the device, which the read-ahead keeps until
        // it ends; its unreadable sectors are counted where the device
        // counts them.
        const std::shared_ptr<disk::UnreadableSectors> unreadable = device.unreadable;
        ReadAhead ahead(std::move(device), 512);
        std::vector<std::uint8_t> swept;
        for (std::uint64_t first = 0; first < kSectors; first += kBuffer) {
            const std::span<const std::uint8_t> read = ahead.Read(first, kBuffer, kSectors);
            ASSERT_EQ(read.size(), kBuffer * 512u) << "at sector " << first;
            swept.insert(swept.end(), read.begin(), read.end());
        }
        std::vector<std::uint8_t> expected = bytes;
        for (const SectorRun& run : c.zeros) {
            std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(run.first * 512),
                        run.count * 512, 0);
        }
        EXPECT_EQ(swept, expected);
        EXPECT_EQ(unreadable->Count(), c.unreadable);
        std::size_t failedSectorReads = 0;
        for (std::size_t i = 0; i < reader.requestSizes.size(); ++i) {
            const bool bad = std::any_of(
                reader.badRanges.begin(), reader.badRanges.end(), [&](const test::ByteRange& r) {
                    return r.Touches(reader.requestOffsets[i], reader.requestSizes[i]);
                });
            failedSectorReads += bad && reader.requestSizes[i] == 512 ? 1 : 0;
        }
        EXPECT_EQ(failedSectorReads, c.failedSectorReads);
    }
}

}  // namespace
}  // namespace korvane::deep
