// The FILE record header: its fields, the fixups that undo the protection
// of its strides, and the test that a sweep's sector begins a record.
#include "layout/ntfs_file_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout/ntfs_record_builder.h"
#include "platform/little_endian.h"

namespace korvane::ntfs {
namespace {

using test::RecordBuilder;

TEST(FileRecord, FixupsRestoreTheSectorEnds) {
    std::vector<std::uint8_t> record =
        RecordBuilder(42, 1).ResidentData(std::vector<std::uint8_t>(900, 0xAB)).Build();
    // The protected record carries the sequence number where data was.
    EXPECT_EQ(platform::LoadLe16(record.data() + 510), 7);
    EXPECT_EQ(platform::LoadLe16(record.data() + 1022), 7);
    ASSERT_TRUE(ApplyFixups(record, 1024));
    EXPECT_EQ(record[510], 0xAB);
    EXPECT_EQ(record[511], 0xAB);
    EXPECT_TRUE(IsFileRecord(record));
    EXPECT_EQ(RecordNumber(record), 42u);
    EXPECT_EQ(RecordFlags(record), 1);

    // A 4,096-byte record is protected every 512 bytes, not once per sector.
    std::vector<std::uint8_t> large =
        RecordBuilder(43, 1, 4096).ResidentData(std::vector<std::uint8_t>(3500, 0xCD)).Build();
    ASSERT_TRUE(ApplyFixups(large, 4096));
    for (std::size_t end = 510; end < 3500; end += 512) {
        EXPECT_EQ(large[end], 0xCD) << end;
        EXPECT_EQ(large[end + 1], 0xCD) << end;
    }

    // A record too short for its strides is left as it is.
    std::vector<std::uint8_t> shortRecord(record.begin(), record.begin() + 600);
    const std::vector<std::uint8_t> before = shortRecord;
    EXPECT_FALSE(ApplyFixups(shortRecord, 1024));
    EXPECT_EQ(shortRecord, before);
    EXPECT_FALSE(IsFileRecord(std::vector<std::uint8_t>{'F', 'I', 'L'}));
}

TEST(FileRecord, ASweepTakesOnlyRecordStartsAsWritten) {
    const std::vector<std::uint8_t> written = RecordBuilder(42).Build();
    const std::vector<std::uint8_t> firstSector(written.begin(), written.begin() + 512);
    std::vector<std::uint8_t> fixedUp = written;
    fixedUp[510] = 0xAB;
    std::vector<std::uint8_t> overfull = written;
    platform::StoreLe32(overfull.data() + 0x18, 1025);
    std::vector<std::uint8_t> unmarked = written;
    unmarked[0] = 'f';
    const std::vector<std::uint8_t> large = RecordBuilder(43, 0, 4096).Build();
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint32_t recordSize;
        bool expected;
    } cases[] = {
        {"the first sector of a record as written", firstSector, 1024, true},
        {"a record of one 4,096-byte sector", large, 4096, true},
        {"another record size", written, 2048, false},
        {"no sequence number at the stride end", fixedUp, 1024, false},
        {"more bytes in use than the record", overfull, 1024, false},
        {"no signature", unmarked, 1024, false},
        {"shorter than a stride", std::vector(firstSector.begin(), firstSector.end() - 1), 1024,
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFileRecordStart(c.bytes, c.recordSize), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace korvane::ntfs
