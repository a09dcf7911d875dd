/*
 * Tests the display-text helpers (sizes, durations, dates, wildcard filters, byte dumps), reading
 * a file's first bytes and the lock allocator, each against fixed inputs chosen at its edges.
 */
#include <gtest/gtest.h>

#include "platform/critical_section.h"
#include "support/fixtures.h"
#include "ui/formatting/display_text.h"
#include "ui/formatting/file_prefix.h"
#include "ui/formatting/search_filter.h"

namespace korvane::ui {
namespace {

// Below 1,024 bytes the number stays in bytes; above, it is divided per unit with two decimals,
// e.g. 1536 / 1024 = 1.50 KB and 16,000,000,000 / 2^30 = 14.90 GB; 1,048,575 rounds to 1024.00 but
// stays in KB, and TB is the largest unit.
TEST(Formatting, SizeTextAtItsThresholds) {
    const struct {
        std::int64_t bytes;
        const char* text;
        const char* withComma;
    } cases[] = {
        {0, "0 Bytes", "0 Bytes"},
        {1023, "1023 Bytes", "1023 Bytes"},
        {1024, "1.00 KB", "1,00 KB"},
        {1536, "1.50 KB", "1,50 KB"},
        {1048575, "1024.00 KB", "1024,00 KB"},
        {1048576, "1.00 MB", "1,00 MB"},
        {16000000000, "14.90 GB", "14,90 GB"},
        {std::int64_t{1} << 40, "1.00 TB", "1,00 TB"},
        {std::int64_t{5} << 50, "5120.00 TB", "5120,00 TB"},
        {-1, "-1 Bytes", "-1 Bytes"},
        {-(std::int64_t{1} << 32), "0 Bytes", "0 Bytes"},  // the low 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
        // The default separator is ".", as the first two checks agree.
        EXPECT_EQ(SizeText(c.bytes, "."), c.text) << c.bytes;
        EXPECT_EQ(SizeText(c.bytes, ","), c.withComma) << c.bytes;
    }
}

// 7,322 seconds are 2 hours, 2 minutes and 2 seconds; past an hour the seconds are dropped.
TEST(Formatting, DurationTextDropsSecondsPastAnHour) {
    EXPECT_EQ(DurationText(3599), "59 Min 59 Sec");
    EXPECT_EQ(DurationText(3600), "1 Hour 0 Min");
    EXPECT_EQ(DurationText(7322), "2 Hour 2 Min");
    EXPECT_EQ(DurationText(60), "1 Min 0 Sec");
    EXPECT_EQ(DurationText(59), "59 Sec");
    EXPECT_EQ(DurationText(-1), "-1 Sec");
}

TEST(Formatting, DateTextIsUtcWithoutLeadingZerosInTheDate) {
    EXPECT_EQ(DateText(platform::FileTimeFromUnix(1577836805)), "2020-1-1 00:00:05");
    EXPECT_EQ(DateText(platform::FileTimeFromUnix(1078058096)), "2004-2-29 12:34:56");
    // A file time with only its top bit set prints with every field zero.
    EXPECT_EQ(DateText(0x8000000000000000ULL), "0-0-0 00:00:00");
}

// Each '*' becomes '.', while regex signs, '?' included, are escaped as literals and '|' stays as
// alternation.
TEST(Formatting, WildcardToFilter) {
    EXPECT_EQ(WildcardToFilter("*.jpg|*.jpeg"), ".\\.jpg|.\\.jpeg");
    EXPECT_EQ(WildcardToFilter("a\\*b"), "a\\b");
    EXPECT_EQ(WildcardToFilter("x+y?[1]{2}^$"), "x\\+y\\?\\[1\\]\\{2\\}\\^\\$");
    EXPECT_EQ(WildcardToFilter(""), "");
}

// A line end follows every 1,024 bytes and the end of the data; a zero byte shows as '.', and
// empty input gives only the line end.
TEST(Formatting, BytesToTextBreaksLinesEvery1024Bytes) {
    const std::uint8_t three[] = {'a', 0, 'c'};
    EXPECT_EQ(BytesToText(three, 3), "a.c\r\n");
    EXPECT_EQ(BytesToText(nullptr, 0), "\r\n");

    const std::vector<std::uint8_t> bytes(2048, 'x');
    const std::string text = BytesToText(bytes.data(), bytes.size());
    EXPECT_EQ(text, std::string(1024, 'x') + "\r\n" + std::string(1024, 'x') + "\r\n");
    const std::uint8_t high[] = {0xE9};
    EXPECT_EQ(BytesToText(high, 1), "é\r\n");
}

TEST(Formatting, ReadFilePrefix) {
    test::TemporaryFolder folder;
    const std::string path = folder.Join("file.bin");
    test::WriteWholeFile(path, {1, 2, 3, 4, 5});
    std::vector<std::uint8_t> buffer(16);

    // count is in and out: the most to read going in, the bytes read coming out.
    std::uint32_t count = 3;
    EXPECT_EQ(ReadFilePrefix(path, count, buffer.data()), platform::kSuccess);
    EXPECT_EQ(count, 3u);
    count = 16;
    EXPECT_EQ(ReadFilePrefix(path, count, buffer.data()), platform::kSuccess);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(buffer[4], 5);

    test::WriteWholeFile(path, {});
    count = 16;
    // An empty file fails and sets count to 0; a missing file fails and leaves count as it was.
    EXPECT_EQ(ReadFilePrefix(path, count, buffer.data()), platform::kErrorInvalidParameter);
    EXPECT_EQ(count, 0u);
    count = 16;
    EXPECT_EQ(ReadFilePrefix(folder.Join("missing"), count, buffer.data()),
              platform::kErrorInvalidParameter);
    EXPECT_EQ(count, 16u);
}

TEST(Formatting, NewCriticalSectionIsAUsableLock) {
    // Never freed, as the progress windows use it; kept reachable here.
    static std::mutex* lock = platform::NewCriticalSection();
    ASSERT_NE(lock, nullptr);
    // A new lock is free, so try_lock succeeds; the unlock leaves it free again.
    EXPECT_TRUE(lock->try_lock());
    lock->unlock();
}

}  // namespace
}  // namespace korvane::ui
