// The partition table reader on tables written in memory: sound MBRs with
// their chains of logical drives, GPTs of both sector sizes with and
// without their primary header, and hostile tables, each with the
// partitions it must give and what it must say.
#include "layout/partition_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "support/fixtures.h"
#include "support/partition_table_writer.h"

namespace korvane::layout {
namespace {

using test::GptPartition;
using test::WriteGpt;
using test::WriteMbrSlot;

// With 4,096-byte sectors the same disk has 8,192 sectors, so the notes below name backup headers
// at sectors 65535 and 8191.
constexpr std::uint64_t kDiskSectors = 65536;  // 32 MiB of 512-byte sectors

// One parameterized case. write fills a zeroed disk of kDiskSectors sectors, and the other fields
// are what ReadPartitionTable must report for that disk.
struct TableCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>& disk)> write;
    PartitionScheme scheme;
    std::uint32_t sectorSize;
    // "number:first+count" of each partition in disk order.
    std::vector<std::string> partitions;
    // A text each note must contain, in order; none when empty.
    std::vector<std::string> notes;
};

// Renders each entry as number:first+count, for example 5:8256+1000, so a case compares the whole
// list, order included.
std::vector<std::string> Described(const PartitionTable& table) {
    std::vector<std::string> parts;
    for (const PartitionEntry& entry : table.partitions) {
        parts.push_back(std::to_string(entry.number) + ":" + std::to_string(entry.firstSector) +
                        "+" + std::to_string(entry.sectorCount));
    }
    return parts;
}

PartitionTable Read(const std::vector<std::uint8_t>& disk) {
    return ReadPartitionTable(
        [&disk](std::uint64_t offset, std::span<std::uint8_t> bytes) {
            // The offset is compared first so that disk.size() - offset cannot wrap. Any read that
            // reaches past the disk fails rather than being cut short.
            if (offset > disk.size() || bytes.size() > disk.size() - offset) return false;
            std::memcpy(bytes.data(), disk.data() + offset, bytes.size());
            return true;
        },
        disk.size());
}

// An extended partition from sector 8192 whose records chain as links
// says: links[i] is where record i points next (0: the end), relative to
// the extended partition; each record holds a 1,000-sector drive.
void WriteChain(std::vector<std::uint8_t>& disk, const std::vector<std::uint32_t>& links) {
    // Each record lies at kExtended plus the link that led to it and holds its drive 64 sectors
    // after itself. Links {2000, 4000, 0} therefore put the drives at 8256, 10256 and 12256.
    constexpr std::uint32_t kExtended = 8192;
    WriteMbrSlot(disk, 0, 0, 0x05, kExtended, 40000);
    std::uint32_t record = 0;
    for (const std::uint32_t next : links) {
        // Only the records that links reach are written. For {2000000}, only the first record is
        // written, and its link points beyond the 65,536-sector disk.
        const std::uint64_t recordByte = std::uint64_t{kExtended + record} * 512;
        WriteMbrSlot(disk, recordByte, 0, 0x07, 64, 1000);
        // Slot 1 links to the next record, measured from the extended partition. A zero link
        // leaves slot 1 empty and ends the chain.
        if (next != 0) WriteMbrSlot(disk, recordByte, 1, 0x05, next, 2000);
        record = next;
    }
}

class PartitionTableCase : public ::testing::TestWithParam<TableCase> {};

TEST_P(PartitionTableCase, GivesItsPartitionsAndSaysWhatWasWrong) {
    const TableCase& tableCase = GetParam();
    // Each case gets a fresh zeroed disk, so no case sees another case's tables.
    std::vector<std::uint8_t> disk(kDiskSectors * 512);
    tableCase.write(disk);
    const PartitionTable table = Read(disk);
    EXPECT_EQ(table.scheme, tableCase.scheme);
    EXPECT_EQ(table.sectorSize, tableCase.sectorSize);
    EXPECT_EQ(Described(table), tableCase.partitions);
    // Checking the count first keeps the loop below within tableCase.notes, and the message shows
    // the first note the reader actually gave.
    ASSERT_EQ(table.notes.size(), tableCase.notes.size())
        << (table.notes.empty() ? "" : table.notes.front());
    for (std::size_t i = 0; i < table.notes.size(); ++i) {
        // Each expected text need only occur somewhere in the note at the same index.
        EXPECT_NE(table.notes[i].find(tableCase.notes[i]), std::string::npos) << table.notes[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PartitionTableCase,
    ::testing::Values(
        TableCase{"PrimariesByTheirSlots",
                  [](auto& disk) {
                      // Slots 0 and 2 give partitions 1 and 3. Numbers follow slots, and the empty
                      // slot 1 is skipped, not renumbered.
                      WriteMbrSlot(disk, 0, 0, 0x0C, 2048, 4096);
                      WriteMbrSlot(disk, 0, 2, 0x07, 6144, 8192);
                  },
                  PartitionScheme::kMbr,
                  512,
                  {"1:2048+4096", "3:6144+8192"},
                  {}},
        TableCase{"ThreeLogicalDrives",
                  [](auto& disk) {
                      // The primary in slot 1 is number 2. The extended entry in slot 0 is not
                      // listed, and its logical drives are numbered from 5.
                      WriteMbrSlot(disk, 0, 1, 0x06, 2048, 4096);
                      WriteChain(disk, {2000, 4000, 0});
                  },
                  PartitionScheme::kMbr,
                  512,
                  {"2:2048+4096", "5:8256+1000", "6:10256+1000", "7:12256+1000"},
                  {}},
        TableCase{"ChainThatLoops",
                  [](auto& disk) {
                      // The second record, at offset 2000, links to 2000, which is itself. The
                      // reader lists two drives and reports the loop at sector 8192 + 2000 =
                      // 10192.
                      WriteChain(disk, {2000, 0 + 2000});
                  },
                  PartitionScheme::kMbr,
                  512,
                  {"5:8256+1000", "6:10256+1000"},
                  {"loops back to sector 10192"}},
        TableCase{"ChainPastTheEnd",
                  [](auto& disk) {
                      WriteChain(disk, {2000000});
                  },
                  PartitionScheme::kMbr,
                  512,
                  {"5:8256+1000"},
                  {"lies past the end of the disk"}},
        TableCase{"EntriesPastTheEndAndOverlapping",
                  [](auto& disk) {
                      // Slot 0 ends at 10240, after slot 1 starts at 6144, which gives the overlap
                      // note. Slot 2 ends at 70000, past 65536, and is cut to 65536 - 60000 = 5536
                      // sectors. Slot 3 starts past the end and is dropped.
                      WriteMbrSlot(disk, 0, 0, 0x07, 2048, 8192);
                      WriteMbrSlot(disk, 0, 1, 0x07, 6144, 8192);
                      WriteMbrSlot(disk, 0, 2, 0x07, 60000, 10000);
                      WriteMbrSlot(disk, 0, 3, 0x07, 70000, 100);
                  },
                  PartitionScheme::kMbr,
                  512,
                  {"1:2048+8192", "2:6144+8192", "3:60000+5536"},
                  {"partition 3 ends at sector 70000, past the end",
                   "partition 4 starts at sector 70000, past the end",
                   "partitions 1 and 2 overlap from sector 6144"}},
        TableCase{"VolumeBootSectorIsNoTable",
                  [](auto& disk) {
                      // A FAT boot sector ends in 55 AA as an MBR does, and
                      // its boot code may look like entries.
                      const std::vector<std::uint8_t> volume =
                          test::ReadWholeFile(test::FixturePath("fat16.img"));
                      // Only the first 512 bytes of the volume image are copied and a slot is
                      // written over them, yet the expected result is no table at all.
                      std::copy_n(volume.begin(), 512, disk.begin());
                      WriteMbrSlot(disk, 0, 0, 0x07, 2048, 4096);
                  },
                  PartitionScheme::kNone,
                  512,
                  {},
                  {}},
        TableCase{"Gpt",
                  [](auto& disk) {
                      // Going by the expected counts, each pair is a first and last sector, both
                      // inclusive: 2048..10239 is 8,192 sectors.
                      WriteGpt(disk, 512, {{2048, 10239}, {10240, 30719}});
                  },
                  PartitionScheme::kGpt,
                  512,
                  {"1:2048+8192", "2:10240+20480"},
                  {}},
        TableCase{"GptWithoutPrimaryHeader",
                  [](auto& disk) {
                      WriteGpt(disk, 512, {{2048, 10239}});
                      // Zeroes sector 1, where the primary header sits with 512-byte sectors. The
                      // partition still comes back, from the backup.
                      std::fill_n(disk.begin() + 512, 512, 0);
                  },
                  PartitionScheme::kGpt,
                  512,
                  {"1:2048+8192"},
                  {"has no GPT signature; the backup GPT at the end of the disk was read"}},
        TableCase{"GptWhosePrimaryArrayIsDamaged",
                  [](auto& disk) {
                      WriteGpt(disk, 512, {{2048, 10239}});
                      // The entry array starts at byte 1024, which is sector 2. Flipping one bit
                      // breaks only the primary array's checksum, so the backup gives the
                      // undamaged 2048+8192.
                      disk[1024 + 40] ^= 1;  // the first entry's last sector
                  },
                  PartitionScheme::kGpt,
                  512,
                  {"1:2048+8192"},
                  {"has entries with a wrong checksum; the backup GPT"}},
        TableCase{"GptOf4096ByteSectors",
                  [](auto& disk) {
                      // With 4,096-byte sectors, 256..1279 is 1,024 sectors and 1280..4095 is
                      // 2,816.
                      WriteGpt(disk, 4096, {{256, 1279}, {1280, 4095}});
                  },
                  PartitionScheme::kGpt,
                  4096,
                  {"1:256+1024", "2:1280+2816"},
                  {}},
        TableCase{"GptOfTenThousandEntries",
                  [](auto& disk) {
                      // Declares 10,000 entries of 128 bytes. The notes show each header tried at
                      // both sector sizes before the reader gives up with no scheme.
                      WriteGpt(disk, 512, {{2048, 10239}}, 10000);
                  },
                  PartitionScheme::kNone,
                  512,
                  {},
                  {"declares 10000 entries of 128 bytes, more than the 8192 read",
                   "(4096-byte sectors) has no GPT signature",
                   "backup GPT header at sector 65535 (512-byte sectors) declares 10000 entries",
                   "backup GPT header at sector 8191", "neither GPT header is usable"}},
        TableCase{"GptEntryPastTheEnd",
                  [](auto& disk) {
                      // The last sector 90000 makes an exclusive end of 90001. The entry is cut to
                      // 65536 - 60000 = 5536 sectors and kept.
                      WriteGpt(disk, 512, {{2048, 10239}, {60000, 90000}});
                  },
                  PartitionScheme::kGpt,
                  512,
                  {"1:2048+8192", "2:60000+5536"},
                  {"partition 2 ends at sector 90001, past the end of the disk (65536 sectors)"}},
        TableCase{"ProtectiveMbrWithoutGpt",
                  [](auto& disk) { WriteMbrSlot(disk, 0, 0, 0xEE, 1, kDiskSectors - 1); },
                  PartitionScheme::kNone,
                  512,
                  {},
                  {"primary GPT header at sector 1 (512-byte",
                   "primary GPT header at sector 1 (4096", "backup GPT header at sector 65535",
                   "backup GPT header at sector 8191", "neither GPT header is usable"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The partitions cover 2048..10240, 11264..19456 and 23552..31744. The 1,024-sector gap before the
// second is not listed, but the 4,096-sector gap before the third is. The tail from 31744 to 65536
// gives 33,792, and the 2,048 sectors before the first partition are not listed.
TEST(PartitionTable, FreeStretchesLieBetweenAndAfterThePartitions) {
    std::vector<std::uint8_t> disk(kDiskSectors * 512);
    WriteMbrSlot(disk, 0, 0, 0x07, 2048, 8192);
    WriteMbrSlot(disk, 0, 1, 0x07, 10240 + 1024, 8192);  // after half a MiB: too small
    WriteMbrSlot(disk, 0, 2, 0x07, 19456 + 4096, 8192);  // after 2 MiB
    const PartitionTable table = Read(disk);
    std::vector<std::string> free;
    for (const FreeStretch& stretch : table.free) {
        free.push_back(std::to_string(stretch.firstSector) + "+" +
                       std::to_string(stretch.sectorCount));
    }
    EXPECT_EQ(free, (std::vector<std::string>{"19456+4096", "31744+33792"}));
}

TEST(PartitionTable, NamesWhatTheTableSaysAPartitionHolds) {
    // An MBR name comes from the type byte alone and shows the byte in hex; an unknown byte gives
    // only its number.
    EXPECT_EQ(PartitionTypeName(PartitionScheme::kMbr, {.mbrType = 0x0C}), "FAT32 LBA (0x0c)");
    EXPECT_EQ(PartitionTypeName(PartitionScheme::kMbr, {.mbrType = 0x42}), "type 0x42");
    std::vector<std::uint8_t> disk(kDiskSectors * 512);
    WriteGpt(disk, 512, {{2048, 10239}});
    const PartitionTable table = Read(disk);
    ASSERT_EQ(table.partitions.size(), 1u);
    // The type name and the name p1 come from what WriteGpt stores in the entry.
    EXPECT_EQ(PartitionTypeName(table.scheme, table.partitions[0]), "Microsoft basic data");
    EXPECT_EQ(table.partitions[0].name, "p1");
}

}  // namespace
}  // namespace korvane::layout
