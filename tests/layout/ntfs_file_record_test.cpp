// The FILE record header: its fields and the fixups that undo the
// protection of its strides.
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

}  // namespace
}  // namespace korvane::ntfs
