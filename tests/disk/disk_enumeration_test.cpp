/*
 * Tests DiskEnumeration against a FakeDiscovery that is filled with disks and volumes before it is
 * moved into the enumeration. After Refresh, the records are read back through ListAll,
 * NextPartition, UnreadableDisks or ListRemoved. Most tests compare Rows, which keep only kind,
 * disk, first sector and sector count, so that tables of expectations stay short. Other record
 * fields are checked one at a time where a test depends on them. The cases fix several rules: free
 * space before, between and after volumes is listed only when it is longer than one cylinder; file
 * systems map to codes; sizes come from either the mount or the length; and records are numbered
 * in list order.
 */
#include "disk/disk_enumeration.h"

#include <gtest/gtest.h>

#include <map>

#include "support/fake_volume_discovery.h"

namespace korvane::disk {
namespace {

using platform::kSuccess;

// One cylinder of 255 heads by 63 sectors is 16065 sectors. A hole or tail is listed only when it
// is longer than this.
constexpr std::uint64_t kCylinder = 255 * 63;
constexpr std::uint64_t kGiB = 1ull << 30;

using test::FakeDiscovery;

// The fields a table compares. The defaulted == lets EXPECT_EQ compare whole vectors of rows.
struct Row {
    RecordKind kind;
    std::int32_t disk;
    std::uint64_t firstSector;
    std::uint64_t sectorCount;
    bool operator==(const Row&) const = default;
};

// Lets gtest print a mismatching Row readably in failure messages. The kind is printed as its
// integer value.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "{kind " << static_cast<int>(row.kind) << ", disk " << row.disk << ", "
               << row.firstSector << " +" << row.sectorCount << "}";
}

// Takes ownership of a fully built fake, runs Refresh once and returns everything ListAll gives.
// The fake cannot be changed afterwards, because it has been moved into the enumeration.
std::vector<PartitionRecord> Enumerate(std::unique_ptr<FakeDiscovery> discovery,
                                       bool expectSuccess = true) {
    DiskEnumeration enumeration(std::move(discovery));
    // EXPECT rather than ASSERT, so the records are still listed and compared even when Refresh
    // gives the wrong result.
    EXPECT_EQ(enumeration.Refresh(), expectSuccess);
    std::vector<PartitionRecord> records;
    enumeration.ListAll(records);
    return records;
}

// Reduces each record to the four fields that the tables compare, keeping the list order.
std::vector<Row> RowsOf(const std::vector<PartitionRecord>& records) {
    std::vector<Row> rows;
    for (const auto& record : records) {
        rows.push_back({record.kind, record.diskNumber, record.firstSector, record.sectorCount});
    }
    return rows;
}

// One-letter kinds keep each expected row on one table line.
constexpr auto V = RecordKind::kVolume;
constexpr auto U = RecordKind::kUnallocated;
constexpr auto W = RecordKind::kWholeDisk;

// Worked example for the first case: the volume starts at 63 + 16065 = 16128, so the gap from
// sector 63 is exactly one cylinder and is not listed. The tail runs from 17128 to 100000, which
// is 82872 sectors, and is listed. In the third case the gap is again exactly one cylinder, and
// the disk ends where the last volume ends, so neither a hole nor a tail appears.
TEST(DiskEnumeration, ListsHolesAndTailsLongerThanACylinder) {
    struct Volume {
        std::uint64_t first, count;
    };
    // Each case has a name, a disk length in sectors, the volumes to add, and the rows expected in
    // list order.
    const struct {
        const char* name;
        std::uint64_t diskSectors;
        std::vector<Volume> volumes;
        std::vector<Row> expected;
    } cases[] = {
        {"hole of one cylinder before the first volume is not listed",
         100000, {{63 + kCylinder, 1000}},
         {{V, 0, 63 + kCylinder, 1000}, {U, 0, 1063 + kCylinder, 100000 - 1063 - kCylinder}}},
        {"longer hole before the first volume starts at the track",
         100000, {{64 + kCylinder, 100000 - 64 - kCylinder}},
         {{U, 0, 63, kCylinder + 1}, {V, 0, 64 + kCylinder, 100000 - 64 - kCylinder}}},
        {"hole of one cylinder between volumes is not listed",
         2 * 2048 + 2 * 1000 + kCylinder, {{2048, 1000}, {3048 + kCylinder, 1000 + 2048}},
         {{V, 0, 2048, 1000}, {V, 0, 3048 + kCylinder, 3048}}},
        {"longer hole between volumes starts where the previous one ends",
         200000, {{2048, 1000}, {3049 + kCylinder, 200000 - 3049 - kCylinder}},
         {{V, 0, 2048, 1000}, {U, 0, 3048, kCylinder + 1},
          {V, 0, 3049 + kCylinder, 200000 - 3049 - kCylinder}}},
        {"a 50 GiB unpartitioned tail comes after the partitions",
         (51 * kGiB) / 512, {{2048, kGiB / 512 - 2048}},
         {{V, 0, 2048, kGiB / 512 - 2048}, {U, 0, kGiB / 512, 50 * kGiB / 512}}},
        {"volumes given out of order are sorted by position",
         300000, {{150000, 150000}, {2048, 147952}},
         {{V, 0, 2048, 147952}, {V, 0, 150000, 150000}}},
        {"a volume at sector 0 and nested volumes make no hole",
         200000, {{0, 100000}, {2048, 4096}, {100000, 100000}},
         {{V, 0, 0, 100000}, {V, 0, 2048, 4096}, {V, 0, 100000, 100000}}},
        {"volumes reaching past a disk that reports less make no tail",
         50000, {{2048, 100000}},
         {{V, 0, 2048, 100000}}},
    };
    for (const auto& c : cases) {
        auto discovery = std::make_unique<FakeDiscovery>();
        discovery->AddDisk(0, c.diskSectors);
        // Partition numbers follow the table order. In the out-of-order case the volume at 150000
        // is therefore partition 1, which shows that sorting is by position and not by number.
        std::uint32_t partition = 1;
        for (const Volume& volume : c.volumes) discovery->AddVolume(0, partition++, volume.first, volume.count);
        EXPECT_EQ(RowsOf(Enumerate(std::move(discovery))), c.expected) << c.name;
    }
}

// Disk 0 has a volume ending at 2048 + 100000 = 102048, so its tail is 1000000 − 102048 sectors.
// The gap before sector 2048 is shorter than a cylinder and is not listed. Disk 1 has no volumes
// and so gives a single whole-disk record. Three records result.
TEST(DiskEnumeration, UnallocatedAndWholeDiskRecordsAreFreeSpaceOfTheirDisk) {
    auto discovery = std::make_unique<FakeDiscovery>();
    discovery->AddDisk(0, 1000000);
    discovery->AddVolume(0, 1, 2048, 100000);
    discovery->AddDisk(1, 20 * kGiB / 4096 + 7, 4096);  // brand new, not a whole cylinder long
    const std::vector<PartitionRecord> records = Enumerate(std::move(discovery));
    ASSERT_EQ(records.size(), 3u);

    const PartitionRecord& tail = records[1];
    EXPECT_EQ(tail.kind, RecordKind::kUnallocated);
    EXPECT_EQ(tail.fsCode, 0);
    EXPECT_EQ(tail.partitionNumber, 0);
    // Bytes are the tail's 897952 sectors times the disk's 512-byte sector size.
    EXPECT_EQ(tail.totalBytes, (1000000 - 102048) * 512ull);
    EXPECT_EQ(tail.freeBytes, tail.totalBytes);
    EXPECT_EQ(tail.usedBytes, 0u);
    EXPECT_TRUE(tail.fsName.empty() && tail.volumePath.empty() && tail.label.empty());

    // The whole disk keeps its full length, not only its whole cylinders.
    const PartitionRecord& whole = records[2];
    // The whole disk starts at sector 0 and is counted in the disk's own 4096-byte sectors. Its
    // bytes are that count times 4096.
    EXPECT_EQ(RowsOf({whole}), (std::vector<Row>{{W, 1, 0, 20 * kGiB / 4096 + 7}}));
    EXPECT_EQ(whole.totalBytes, (20 * kGiB / 4096 + 7) * 4096);
    EXPECT_EQ(whole.freeBytes, whole.totalBytes);
    EXPECT_EQ(whole.partitionNumber, 0);
}

// With the reported length zeroed, the count falls back to whole cylinders. Here 10 × 16065 + 100
// sectors gives 10 × 16065, and the 100 extra sectors are dropped.
TEST(DiskEnumeration, WholeDiskWithoutLengthFallsBackToItsCylinders) {
    auto discovery = std::make_unique<FakeDiscovery>();
    discovery->AddDisk(0, 10 * kCylinder + 100);
    // The fake's disk entry exists only after AddDisk, so the length can be cleared only at this
    // point.
    discovery->disks[0].lengthBytes = 0;
    EXPECT_EQ(RowsOf(Enumerate(std::move(discovery))),
              (std::vector<Row>{{W, 0, 0, 10 * kCylinder}}));
}

// Going by the table: NTFS, FAT32 and FAT are recognised in any letter case and give a fixed code
// whatever the type byte. For any other name, a non-zero type byte becomes the code, and a zero
// type byte leaves the volume out. For example, FAT32 with type 0x0C gives 11, while ext4 with
// type 0x83 gives 0x83.
TEST(DiskEnumeration, FileSystemCodesAndWhatIsLeftOut) {
    const struct {
        const char* fileSystem;
        std::uint8_t type;
        int fsCode;  // -1: not listed
    } cases[] = {
        {"NTFS", 0x07, 7},      {"ntfs", 0x00, 7},  // GPT: the name alone decides
        {"FAT32", 0x0C, 11},    {"FAT", 0x06, 6},   {"Fat", 0x00, 6},
        {"exFAT", 0x07, 7},     // MBR: the type byte
        {"exFAT", 0x00, -1},    // exFAT on GPT
        {"ext4", 0x83, 0x83},   {"ext4", 0x00, -1}, {"", 0x00, -1},
        {"", 0x0B, 0x0B},       // a slot whose file system is gone
    };
    for (const auto& c : cases) {
        auto discovery = std::make_unique<FakeDiscovery>();
        discovery->AddDisk(0, 100000);
        discovery->AddVolume(0, 1, 2048, 97952, c.fileSystem, c.type);
        const std::vector<PartitionRecord> records = Enumerate(std::move(discovery));
        ASSERT_EQ(records.size(), 1u) << c.fileSystem;
        // A volume that is left out leaves its disk with no listed volumes, so the single record
        // is the whole disk.
        if (c.fsCode < 0) {
            // The disk then shows as a whole disk.
            EXPECT_EQ(records[0].kind, RecordKind::kWholeDisk) << c.fileSystem << " " << int(c.type);
        } else {
            EXPECT_EQ(records[0].kind, RecordKind::kVolume) << c.fileSystem;
            EXPECT_EQ(records[0].fsCode, c.fsCode) << c.fileSystem << " " << int(c.type);
            // The name is kept as given, case included, even though the match ignores case.
            EXPECT_EQ(records[0].fsName, c.fileSystem);
        }
    }
}

// The first volume is not mounted and is sized from its 400000 sectors. The second has a mounted
// space of 300000000 total and 100000000 free, so 200000000 is used. The third figure, 90000000,
// plays no part in the result.
TEST(DiskEnumeration, SizesComeFromTheMountedFileSystemOrTheVolumeLength) {
    auto discovery = std::make_unique<FakeDiscovery>();
    discovery->AddDisk(0, 1000000);
    // AddVolume returns the added entry, so its label can be set in the same statement.
    discovery->AddVolume(0, 1, 2048, 400000, "FAT32", 0x0C).identity.label = "CAMERA";
    discovery->AddVolume(0, 2, 402048, 597952).mountedSpace =
        platform::FileSystemSpace{300000000, 100000000, 90000000};
    const std::vector<PartitionRecord> records = Enumerate(std::move(discovery));
    ASSERT_EQ(records.size(), 2u);
    // Not mounted: the whole length counts as used.
    EXPECT_EQ(records[0].totalBytes, 400000u * 512);
    EXPECT_EQ(records[0].freeBytes, 0u);
    EXPECT_EQ(records[0].usedBytes, 400000u * 512);
    EXPECT_EQ(records[0].label, "CAMERA");
    EXPECT_EQ(records[0].volumePath, "/dev/disk0p1");
    EXPECT_EQ(records[0].partitionNumber, 1);
    // Mounted: all free blocks count, not only the user's share.
    EXPECT_EQ(records[1].totalBytes, 300000000u);
    EXPECT_EQ(records[1].freeBytes, 100000000u);
    EXPECT_EQ(records[1].usedBytes, 200000000u);
}

// Disk 0 uses 4096-byte sectors, so its volume's 256 and 99744 stay in those units and are not
// converted to 512-byte sectors. Disk 1's volume is still listed, even though its geometry read
// fails.
TEST(DiskEnumeration, PositionsAreInSectorsOfTheirOwnDisk) {
    auto discovery = std::make_unique<FakeDiscovery>();
    discovery->AddDisk(0, 100000, 4096);
    discovery->AddVolume(0, 1, 256, 99744, "NTFS", 7, 4096);
    // Disk 1's geometry cannot be read: 512-byte sectors, whatever disk 0 has.
    discovery->failingDisks[1] = platform::kErrorAccessDenied;
    discovery->AddVolume(1, 1, 2048, 204800);
    const std::vector<PartitionRecord> records = Enumerate(std::move(discovery));
    EXPECT_EQ(RowsOf(records),
              (std::vector<Row>{{V, 0, 256, 99744}, {V, 1, 2048, 204800}}));
}

// Volumes are added out of order across disks. The expected list is sorted by disk and then by
// position. Disk 2 has no volumes and ends up last, as a whole-disk record. No tails appear,
// because each volume ends exactly at its disk's end.
TEST(DiskEnumeration, NumbersEveryRowInListOrder) {
    auto discovery = std::make_unique<FakeDiscovery>();
    discovery->AddDisk(0, 100000);
    discovery->AddDisk(1, 3000000);
    discovery->AddDisk(2, 500000);  // no volumes
    discovery->AddVolume(1, 2, 1000000, 2000000);
    discovery->AddVolume(1, 1, 2048, 997952);
    discovery->AddVolume(0, 1, 2048, 97952);
    const std::vector<PartitionRecord> records = Enumerate(std::move(discovery));
    EXPECT_EQ(RowsOf(records), (std::vector<Row>{{V, 0, 2048, 97952},
                                                 {V, 1, 2048, 997952},
                                                 {V, 1, 1000000, 2000000},
                                                 {W, 2, 0, 500000}}));
    // Letters start at 1 and run on across disks, in the same order ListAll returns.
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].letter, i + 1);
}

// Disks whose reads fail produce no records and do not stop Refresh. Their numbers and statuses
// are kept, in disk order, by UnreadableDisks. The one readable disk still takes letter 1.
TEST(DiskEnumeration, DisksThatCannotBeReadAreNamedNotListed) {
    auto discovery = std::make_unique<FakeDiscovery>();
    discovery->failingDisks[0] = platform::kErrorAccessDenied;
    discovery->failingDisks[1] = platform::kErrorNotReady;  // an empty card reader
    discovery->AddDisk(2, 100000);
    DiskEnumeration enumeration(std::move(discovery));
    ASSERT_TRUE(enumeration.Refresh());
    std::vector<PartitionRecord> records;
    enumeration.ListAll(records);
    EXPECT_EQ(RowsOf(records), (std::vector<Row>{{W, 2, 0, 100000}}));
    EXPECT_EQ(records[0].letter, 1);
    ASSERT_EQ(enumeration.UnreadableDisks().size(), 2u);
    EXPECT_EQ(enumeration.UnreadableDisks()[0].diskNumber, 0u);
    EXPECT_EQ(enumeration.UnreadableDisks()[0].status, platform::kErrorAccessDenied);
    EXPECT_EQ(enumeration.UnreadableDisks()[1].status, platform::kErrorNotReady);
}

// When listing volumes fails, Refresh returns false. ListAll then empties the caller's pre-filled
// vector, and the walk gives nothing.
TEST(DiskEnumeration, RefreshFailsWhenNoVolumesCanBeListed) {
    auto discovery = std::make_unique<FakeDiscovery>();
    discovery->AddDisk(0, 100000);
    discovery->listStatus = platform::kErrorPathNotFound;
    DiskEnumeration enumeration(std::move(discovery));
    EXPECT_FALSE(enumeration.Refresh());
    std::vector<PartitionRecord> records(3);
    enumeration.ListAll(records);
    EXPECT_TRUE(records.empty());
    PartitionRecord record;
    EXPECT_FALSE(enumeration.NextPartition(record));
}

// Disk 0 gives a volume at 2048, a 97952-sector hole up to 200000, a volume to 300000 and a
// 700000-sector tail. Disk 3 adds a whole-disk record. The walk must match ListAll row for row,
// stay ended once finished, and start again at letter 1 after the next Refresh.
TEST(DiskEnumeration, NextPartitionWalksLikeListAllAndRefreshRestartsIt) {
    auto discovery = std::make_unique<FakeDiscovery>();
    discovery->AddDisk(0, 1000000);
    discovery->AddDisk(3, 100000);
    discovery->AddVolume(0, 1, 2048, 100000);
    discovery->AddVolume(0, 2, 200000, 100000);
    DiskEnumeration enumeration(std::move(discovery));
    ASSERT_TRUE(enumeration.Refresh());
    std::vector<PartitionRecord> all;
    enumeration.ListAll(all);
    ASSERT_EQ(all.size(), 5u);  // two volumes, hole, tail, whole disk 3

    std::vector<Row> walked;
    PartitionRecord record;
    while (enumeration.NextPartition(record)) {
        walked.push_back({record.kind, record.diskNumber, record.firstSector, record.sectorCount});
    }
    EXPECT_EQ(walked, RowsOf(all));
    EXPECT_FALSE(enumeration.NextPartition(record));

    ASSERT_TRUE(enumeration.Refresh());
    ASSERT_TRUE(enumeration.NextPartition(record));
    EXPECT_EQ(record.letter, 1);
}

// ListRemoved is called without a prior Refresh and refreshes on its own. A previous record counts
// as removed when the current list has nothing with the same disk and first sector, so goneToo
// counts even though it is on disk 0. Going by the cases, the result tells whether the last
// previous record was removed. An empty previous list returns the refresh result.
TEST(DiskEnumeration, ListRemovedNamesWhatDisappeared) {
    PartitionRecord kept, gone, goneToo;
    kept.diskNumber = 0, kept.firstSector = 2048;
    gone.diskNumber = 1, gone.firstSector = 2048;
    goneToo.diskNumber = 0, goneToo.firstSector = 4096;  // same disk, other position
    const struct {
        const char* name;
        std::vector<PartitionRecord> previous;
        bool expected;
        std::size_t removed;
    } cases[] = {
        {"last record removed", {kept, gone}, true, 1},
        {"last record still there", {gone, goneToo, kept}, false, 2},
        {"nothing removed", {kept}, false, 0},
        {"empty previous list gives the refresh result", {}, true, 0},
    };
    // Each case has a fresh enumeration whose only record is disk 0 at sector 2048, which matches
    // kept.
    for (const auto& c : cases) {
        auto discovery = std::make_unique<FakeDiscovery>();
        discovery->AddDisk(0, 100000);
        discovery->AddVolume(0, 1, 2048, 97952);
        DiskEnumeration enumeration(std::move(discovery));
        std::vector<PartitionRecord> removed(1);  // appended to, not emptied
        EXPECT_EQ(enumeration.ListRemoved(c.previous, removed), c.expected) << c.name;
        EXPECT_EQ(removed.size(), 1 + c.removed) << c.name;
    }
    // When listing fails, an empty previous list returns false. A non-empty list treats every
    // previous record as gone, so kept is appended and the result is true.
    auto failing = std::make_unique<FakeDiscovery>();
    failing->listStatus = platform::kErrorPathNotFound;
    DiskEnumeration enumeration(std::move(failing));
    std::vector<PartitionRecord> removed;
    EXPECT_FALSE(enumeration.ListRemoved({}, removed));
    EXPECT_TRUE(enumeration.ListRemoved({kept}, removed));
    EXPECT_EQ(removed.size(), 1u);
}

}  // namespace
}  // namespace korvane::disk
