/*
 * Tests of FatWindow, which reads FAT entries of 12, 16 and 32 bits through a window of bytes over
 * the FAT. Helpers pack entries into an in-memory FAT placed at sector 1 of a 64-sector image,
 * open the image as a device and open a window on it; each test then reads entries through
 * ReadFatEntry or NextCluster. Other tests give the device a generated 20 MiB FAT to watch the
 * window reload, a reader that fails on chosen byte ranges to watch reads fall back to later FAT
 * copies, and a short image to watch reads past its end.
 */
#include "fat/fat_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/block_reader.h"
#include "platform/little_endian.h"
#include "support/faulty_block_reader.h"

namespace korvane::fat {
namespace {

constexpr std::uint32_t kSectorBytes = 512;

// Sets 512-byte sectors, one sector per cluster, the FAT type and the FAT's first sector; every
// other field keeps FatGeometry's defaults, which the unreadable-sector test overrides for
// fatCount and sectorsPerFat.
FatGeometry GeometryWithFatAt(FatType type, std::uint64_t firstFatSector) {
    FatGeometry geometry;
    geometry.bytesPerSector = kSectorBytes;
    geometry.sectorsPerCluster = 1;
    geometry.type = type;
    geometry.isFat32 = type == FatType::kFat32;
    geometry.firstFatSector = firstFatSector;
    return geometry;
}

// A volume whose first FAT starts at sector 1, with the given entries.
struct SmallVolume {
    disk::SectorDevice device;
    FatGeometry geometry;
    FatWindow window;
};

// Writes one entry at its on-disk place: FAT16 at cluster * 2, FAT32 at cluster * 4, FAT12 at
// cluster * 1.5 rounded down, where two entries share three bytes. Values must fit the entry
// width, since the FAT12 branch ORs value in without masking it.
void StoreEntry(std::vector<std::uint8_t>& fat, FatType type, std::uint32_t cluster,
                std::uint32_t value) {
    switch (type) {
        case FatType::kFat12: {
            std::uint8_t* pair = &fat[cluster + cluster / 2];
            std::uint16_t both = platform::LoadLe16(pair);
            // Even clusters take the low 12 bits of the little-endian pair and odd ones the high
            // 12, so the neighbour's nibble survives: cluster 4 writes byte 6 and the low nibble
            // of byte 7, cluster 5 the high nibble of byte 7 and byte 8.
            both = cluster % 2 == 0 ? static_cast<std::uint16_t>((both & 0xF000) | value)
                                    : static_cast<std::uint16_t>((both & 0x000F) | value << 4);
            platform::StoreLe16(pair, both);
            break;
        }
        case FatType::kFat16:
            platform::StoreLe16(&fat[cluster * 2], static_cast<std::uint16_t>(value));
            break;
        case FatType::kFat32:
            platform::StoreLe32(&fat[cluster * 4], value);
            break;
    }
}

// Builds a 64-sector image whose 8-sector FAT starts at sector 1 and is zero except for the given
// entries, so unlisted entries read as free. EXPECT rather than ASSERT reports a failed open and
// still returns the volume.
std::unique_ptr<SmallVolume> OpenSmallVolume(
    FatType type, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> entries) {
    std::vector<std::uint8_t> bytes(64 * kSectorBytes);
    std::vector<std::uint8_t> fat(8 * kSectorBytes);
    for (const auto& [cluster, value] : entries) StoreEntry(fat, type, cluster, value);
    std::copy(fat.begin(), fat.end(), bytes.begin() + kSectorBytes);
    auto volume = std::make_unique<SmallVolume>();
    EXPECT_EQ(
        disk::OpenImageDevice(std::make_unique<platform::MemoryBlockReader>(bytes), volume->device),
        0);
    volume->geometry = GeometryWithFatAt(type, 1);
    EXPECT_EQ(volume->window.Open(volume->device, volume->geometry), 0);
    return volume;
}

struct NextClusterCase {
    const char* what;
    FatType type;
    std::uint32_t cluster;
    std::uint32_t expected;
};

TEST(FatWindow, NextClusterFollowsChainsAndFreeRuns) {
    const NextClusterCase cases[] = {
        {"FAT32 live link", FatType::kFat32, 3, 9},
        {"FAT32 end of chain", FatType::kFat32, 9, 0},
        {"FAT32 end of chain with reserved bits", FatType::kFat32, 10, 0},
        {"FAT32 link with reserved bits", FatType::kFat32, 11, 12},
        {"FAT32 bad-cluster mark is followed", FatType::kFat32, 12, 0x0FFFFFF7},
        {"free then free", FatType::kFat32, 20, 21},
        {"free then used", FatType::kFat32, 22, 0},
        {"FAT16 live link", FatType::kFat16, 3, 9},
        {"FAT16 end of chain", FatType::kFat16, 9, 0},
        {"FAT16 bad-cluster mark is followed", FatType::kFat16, 12, 0xFFF7},
        {"FAT16 free then used", FatType::kFat16, 22, 0},
        {"FAT12 even cluster", FatType::kFat12, 4, 0x123},
        {"FAT12 odd cluster", FatType::kFat12, 5, 0xABC},
        {"FAT12 end of chain", FatType::kFat12, 9, 0},
        {"FAT12 bad-cluster mark is followed", FatType::kFat12, 12, 0xFF7},
        {"FAT12 free then free", FatType::kFat12, 20, 21},
        {"FAT12 free then used", FatType::kFat12, 22, 0},
    };
    for (const NextClusterCase& c : cases) {
        const bool wide = c.type == FatType::kFat32;
        // The type's end-of-chain value; end - 8 is the bad-cluster mark (0x0FFFFFF7, 0xFFF7,
        // 0xFF7).
        const std::uint32_t end = c.type == FatType::kFat32   ? 0x0FFFFFFF
                                  : c.type == FatType::kFat16 ? 0xFFFF
                                                              : 0xFFF;
        // 3 links to 9 and 9 ends; 10 ends and 11 links to 12 only once FAT32's top four bits are
        // masked off; 12 holds the bad mark, which NextCluster returns as a link. 20 to 22 are
        // free: a free cluster leads to the next when that one is free too (20 to 21) and to 0
        // when it is used (22, since 23 holds 24).
        auto volume = OpenSmallVolume(c.type, {{3, 9},
                                               {4, 0x123},
                                               {5, 0xABC},
                                               {9, end},
                                               {10, wide ? 0xFFFFFFF8 : end},
                                               {11, wide ? 0xF000000C : 12},
                                               {12, end - 8},
                                               {23, 24}});
        // 99 is no expected value, so a call that leaves next untouched fails the check.
        std::uint32_t next = 99;
        EXPECT_EQ(volume->window.NextCluster(c.cluster, next), 0) << c.what;
        EXPECT_EQ(next, c.expected) << c.what;
    }
}

// Clusters 2 and 3 share bytes 3 to 5, so an all-ones 3 must not bleed into 2; 5 and 6 are never
// written and must stay 0 beside the written 4 and 7.
TEST(FatWindow, Fat12EntriesArePackedTwelveBits) {
    auto volume = OpenSmallVolume(FatType::kFat12, {{2, 3}, {3, 0xFFF}, {4, 0x800}, {7, 0x456}});
    const std::pair<std::uint32_t, std::uint32_t> expected[] = {{2, 3}, {3, 0xFFF}, {4, 0x800},
                                                                {5, 0}, {6, 0},     {7, 0x456}};
    for (const auto& [cluster, value] : expected) {
        std::uint32_t read = 0;
        EXPECT_EQ(volume->window.ReadFatEntry(cluster, read), 0);
        EXPECT_EQ(read, value) << cluster;
    }
}

// An unopened window reads every entry as its cluster plus one, so a chain walked without a volume
// runs through consecutive clusters, 0xFFF8 to 0xFFF9 included.
TEST(FatWindow, WithoutAVolumeEveryClusterLeadsToTheNext) {
    FatWindow window;
    std::uint32_t value = 0;
    EXPECT_EQ(window.ReadFatEntry(41, value), 0);
    EXPECT_EQ(value, 42u);
    EXPECT_EQ(window.NextCluster(0xFFF8, value), 0);
    EXPECT_EQ(value, 0xFFF9u);
}

// A FAT32 FAT of 20 MiB whose entry for cluster c is c + 7, generated on
// demand; it counts the requests it serves.
class LargeFatReader : public platform::BlockReader {
public:
    // The FAT starts at sector 32, byte 16,384.
    static constexpr std::uint64_t kFatStart = 32 * kSectorBytes;
    static constexpr std::uint64_t kFatBytes = 20 * 1024 * 1024;

    // Builds each byte on demand: FAT byte inFat is byte inFat % 4, little-endian, of entry inFat
    // / 4, whose value is that index plus 7; bytes outside the FAT are zero. Each call adds one to
    // requests whatever its length.
    platform::IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
        ++requests;
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            const std::uint64_t at = offset + i;
            if (at < kFatStart || at >= kFatStart + kFatBytes) {
                buffer[i] = 0;
                continue;
            }
            const std::uint64_t inFat = at - kFatStart;
            const auto value = static_cast<std::uint32_t>(inFat / 4 + 7);
            buffer[i] = static_cast<std::uint8_t>(value >> (8 * (inFat % 4)));
        }
        return {buffer.size(), platform::kSuccess};
    }
    platform::Status Size(std::uint64_t& size) override {
        // Extends the device 1024 sectors past the FAT, so every FAT byte lies inside it.
        size = kFatStart + kFatBytes + 1024 * kSectorBytes;
        return platform::kSuccess;
    }
    int requests = 0;
};

TEST(FatWindow, ReloadsAtTheEntrysSectorPastSixteenMebibytes) {
    auto owned = std::make_unique<LargeFatReader>();
    LargeFatReader* reader = owned.get();
    disk::SectorDevice device;
    ASSERT_EQ(disk::OpenImageDevice(std::move(owned), device), 0);
    const FatGeometry geometry = GeometryWithFatAt(FatType::kFat32, 32);
    FatWindow window;
    ASSERT_EQ(window.Open(device, geometry), 0);

    std::uint32_t value = 0;
    // Requests made by Open, which loads the first window, are the baseline.
    const int afterOpen = reader->requests;
    ASSERT_EQ(window.ReadFatEntry(1000, value), 0);
    EXPECT_EQ(value, 1007u);
    EXPECT_EQ(reader->requests, afterOpen) << "the first 16 MiB are held";

    // Byte 18,000,000 lies past the first window's 16,777,216, forcing a reload; the window then
    // starts at sector 18,000,000 / 512 = 35,156 counted from the FAT's start, not the device's.
    const std::uint32_t farCluster = 4'500'000;  // byte 18,000,000 of the FAT
    ASSERT_EQ(window.ReadFatEntry(farCluster, value), 0);
    EXPECT_EQ(value, farCluster + 7);
    EXPECT_EQ(window.FirstWindowSector(), farCluster * 4 / kSectorBytes);
    const int afterReload = reader->requests;
    EXPECT_GT(afterReload, afterOpen);

    // Byte 18,004,000 lies inside the window that starts at byte 17,999,872, so no read is made;
    // going back to entry 1000 at byte 4,000 moves the window to FAT sector 7.
    ASSERT_EQ(window.ReadFatEntry(farCluster + 1000, value), 0);
    EXPECT_EQ(reader->requests, afterReload);
    ASSERT_EQ(window.ReadFatEntry(1000, value), 0);
    EXPECT_EQ(value, 1007u);
    EXPECT_EQ(window.FirstWindowSector(), 1000 * 4 / kSectorBytes);
    EXPECT_GT(reader->requests, afterReload);
}

TEST(FatWindow, AnUnreadableFatSectorReadsFromTheNextCopyThatReadsElseAsFree) {
    // Copies of 8 sectors from sector 1; the first sector of the first copy
    // does not read. Each copy's first sector holds its own byte.
    const struct {
        const char* name;
        std::uint32_t fatCount;
        // Which copies' first sectors do not read besides the first's.
        std::vector<std::uint32_t> alsoBad;
        std::uint32_t expected;
        // Sectors the device should record as unreadable after Open: the first copy's first sector
        // plus one for each copy in alsoBad.
        std::uint64_t unreadable;
    } cases[] = {
        {"one copy", 1, {}, 0, 1},
        {"a second copy that reads", 2, {}, 0xBBBB, 1},
        {"a second that does not, a third that does", 3, {1}, 0xCCCC, 2},
        {"no copy that reads", 2, {1}, 0, 2},
    };
    constexpr std::uint32_t kSectorsPerFat = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image is 0xAA except copy k's first sector, filled with 0xAA + 0x11 * k (0xBB,
        // 0xCC), so a value read names the copy it came from.
        std::vector<std::uint8_t> bytes(64 * kSectorBytes, 0xAA);
        for (std::uint32_t copy = 1; copy < c.fatCount; ++copy) {
            std::fill_n(bytes.begin() + (1 + copy * kSectorsPerFat) * kSectorBytes, kSectorBytes,
                        static_cast<std::uint8_t>(0xAA + 0x11 * copy));
        }
        auto reader = std::make_unique<test::FaultyBlockReader>(bytes);
        reader->failingByte = 1 * kSectorBytes;  // the first byte of the FAT
        for (const std::uint32_t copy : c.alsoBad) {
            // Copy k starts at sector 1 + 8k: byte 4,608 for copy 1.
            const std::uint64_t at = (1 + copy * kSectorsPerFat) * kSectorBytes;
            reader->badRanges.push_back({at, at + kSectorBytes});
        }
        disk::SectorDevice device;
        ASSERT_EQ(disk::OpenImageDevice(std::move(reader), device), 0);
        FatGeometry geometry = GeometryWithFatAt(FatType::kFat16, 1);
        geometry.fatCount = c.fatCount;
        geometry.sectorsPerFat = kSectorsPerFat;
        FatWindow window;
        ASSERT_EQ(window.Open(device, geometry), 0);
        EXPECT_EQ(device.unreadable->Count(), c.unreadable);

        // Entries 0 to 255 lie in the unreadable sector, 256 on in the next.
        std::uint32_t value = 1;
        EXPECT_EQ(window.ReadFatEntry(7, value), 0);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(window.ReadFatEntry(255, value), 0);
        EXPECT_EQ(value, c.expected);
        // The first copy's second sector reads, so entry 256 comes from it whatever the other
        // copies hold.
        EXPECT_EQ(window.ReadFatEntry(256, value), 0);
        EXPECT_EQ(value, 0xAAAAu);
    }
}

TEST(FatWindow, EntriesPastTheEndOfTheDeviceAreFree) {
    // The window asks for 16 MiB; the device holds 8 sectors of FAT, all of
    // whose entries are in use.
    std::vector<std::uint8_t> bytes(9 * kSectorBytes, 0x11);
    disk::SectorDevice device;
    ASSERT_EQ(disk::OpenImageDevice(std::make_unique<platform::MemoryBlockReader>(bytes), device),
              0);
    const FatGeometry geometry = GeometryWithFatAt(FatType::kFat16, 1);
    FatWindow window;
    ASSERT_EQ(window.Open(device, geometry), 0);
    std::uint32_t value = 0;
    ASSERT_EQ(window.ReadFatEntry(2047, value), 0);
    EXPECT_EQ(value, 0x1111u);
    // Entry 2048 would start at FAT byte 4,096, past the device's last byte, and reads as free.
    ASSERT_EQ(window.ReadFatEntry(2048, value), 0);
    EXPECT_EQ(value, 0u);
}

}  // namespace
}  // namespace korvane::fat
