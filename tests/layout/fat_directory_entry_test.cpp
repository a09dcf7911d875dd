/*
 * Tests the FAT directory-entry helpers on entries made by EntryBuilder. It covers which entries
 * IsValidDirEntry and IsDotPair accept, how ShortName and ShortNameChecksum read the 11-byte name,
 * and how the write, access and creation stamps decode into FileTime values. A deleted entry is
 * made by writing 0xE5 over the first name byte after building, and the validity cases show that
 * this loosens some rules. Expected times come from At, which turns calendar fields into a
 * FileTime.
 */
#include "layout/fat_directory_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout/fat_directory_entry_builder.h"
#include "layout/fat_entry_times.h"
#include "platform/file_time.h"

namespace korvane::fat {
namespace {

using test::EntryBuilder;
using test::FatDate;
using test::FatTime;

// Fails the running test when SystemTimeToFileTime rejects the fields, and then returns 0.
platform::FileTime At(int year, int month, int day, int hour, int minute, int second,
                      int milliseconds = 0) {
    platform::FileTime time = 0;
    EXPECT_TRUE(platform::SystemTimeToFileTime(
        {year, month, day, hour, minute, second, milliseconds}, time));
    return time;
}

struct ValidityCase {
    const char* what;
    EntryBuilder entry;
    bool deleted;
    bool valid;
};

TEST(IsValidDirEntry, JudgesAttributesDatesNamesAndFields) {
    const std::uint16_t date1989 = FatDate(1989, 12, 31);
    // Some cases come in pairs: a live folder with a size fails while a deleted one passes, and a
    // live 1989 file fails while a deleted one passes. The live upper bound is exactly 2050-01-01
    // 00:00:00, since two seconds later fails. Volume labels escape the name rules, as the
    // lower-case label shows, but not the no-cluster rule.
    const ValidityCase cases[] = {
        {"live file with archive bit", {}, false, true},
        {"read-only only", {.attributes = 0x01}, false, false},
        {"read-only archive file", {.attributes = 0x21}, false, true},
        {"read-only folder", {.attributes = 0x11, .size = 0}, false, false},
        {"folder", {.name = "PHOTOS     ", .attributes = 0x10, .size = 0}, false, true},
        {"live folder with a size", {.attributes = 0x10, .size = 4}, false, false},
        {"deleted folder with a size", {.attributes = 0x10, .size = 4}, true, true},
        {"file without archive bit", {.attributes = 0x00}, false, false},
        {"bits 0x40 and 0x80", {.attributes = 0x60}, false, false},
        {"system label mix", {.attributes = 0x0C}, false, false},
        {"live file of 1989", {.date = date1989}, false, false},
        {"deleted file of 1989", {.date = date1989}, true, true},
        {"live file of 2050-01-01 00:00:00", {.date = FatDate(2050, 1, 1), .time = 0}, false, true},
        {"live file of 2050-01-01 00:00:02",
         {.date = FatDate(2050, 1, 1), .time = FatTime(0, 0, 2)},
         false,
         false},
        {"live file with undecodable date", {.date = 0}, false, false},
        {"empty file with a cluster", {.clusterLow = 7, .size = 0}, false, false},
        {"empty file without clusters", {.clusterLow = 0, .size = 0}, false, true},
        {"lower-case name", {.name = "ReadMe  TXT"}, false, false},
        {"dot in name", {.name = "READ.ME TXT"}, false, false},
        {"slash in name", {.name = "READ/ME TXT"}, false, false},
        {"control byte in name", {.name = "READ\x01ME TXT"}, false, false},
        {"OEM byte in name", {.name = "R\x84SUM\x82  TXT"}, false, true},
        {"volume label",
         {.name = "KORVANE    ", .attributes = 0x08, .clusterLow = 0, .size = 0},
         false,
         true},
        {"volume label with lower case",
         {.name = "Korvane    ", .attributes = 0x08, .clusterLow = 0, .size = 0},
         false,
         true},
        {"volume label with a cluster",
         {.name = "KORVANE    ", .attributes = 0x08, .clusterLow = 3, .size = 0},
         false,
         false},
    };
    for (const ValidityCase& c : cases) {
        std::array<std::uint8_t, 32> entry = c.entry.Build();
        // Set after Build, so only the first name byte changes and every other field stays as a
        // live entry's.
        if (c.deleted) entry[0] = 0xE5;
        EXPECT_EQ(IsValidDirEntry(entry), c.valid) << c.what;
    }
}

TEST(IsValidDirEntry, LongNamePartsNeedASmallSequenceAndNoCluster) {
    const std::uint8_t checksum = 0x42;
    // 0x41 is the last-part flag 0x40 with sequence 1. 0x52 and 0x53 carry sequences 18 and 19, so
    // 18 is the highest accepted.
    EXPECT_TRUE(IsValidDirEntry(test::LongNamePart(0x41, "notes.txt", checksum)));
    EXPECT_TRUE(IsValidDirEntry(test::LongNamePart(0x52, "notes.txt", checksum)));   // 18, last
    EXPECT_FALSE(IsValidDirEntry(test::LongNamePart(0x53, "notes.txt", checksum)));  // 19, last
    std::array<std::uint8_t, 32> deleted = test::LongNamePart(0x53, "notes.txt", checksum);
    // 0xE5 overwrites the sequence byte, so a deleted part is not held to the sequence limit.
    deleted[0] = 0xE5;
    EXPECT_TRUE(IsValidDirEntry(deleted));
    std::array<std::uint8_t, 32> withCluster = test::LongNamePart(0x41, "notes.txt", checksum);
    // Byte 26 is a long-name part's first-cluster field, which must stay zero.
    withCluster[26] = 1;
    EXPECT_FALSE(IsValidDirEntry(withCluster));
}

// Lays entries end to end as they sit in a folder, for checks that look at an entry's successor.
std::vector<std::uint8_t> Concatenate(std::initializer_list<std::array<std::uint8_t, 32>> entries) {
    std::vector<std::uint8_t> bytes;
    for (const auto& entry : entries) bytes.insert(bytes.end(), entry.begin(), entry.end());
    return bytes;
}

TEST(IsDotPair, NeedsDotThenDotDotFoldersOfSizeZero) {
    const auto dot = EntryBuilder{.name = ".          ", .attributes = 0x10, .size = 0}.Build();
    const auto dotDot = EntryBuilder{.name = "..         ", .attributes = 0x10, .size = 0}.Build();
    const auto file = EntryBuilder{}.Build();
    const std::vector<std::uint8_t> pair = Concatenate({dot, dotDot});
    EXPECT_TRUE(IsDotPair(pair));
    // A "." entry is not clean as a name, but a pair passes as a whole.
    EXPECT_TRUE(IsValidDirEntry(pair));
    EXPECT_FALSE(IsDotPair(dot)) << "the last entry of its buffer has no successor";
    EXPECT_FALSE(IsValidDirEntry(dot));
    EXPECT_FALSE(IsDotPair(Concatenate({dot, file})));
    // Order matters: ".." before "." is no pair.
    EXPECT_FALSE(IsDotPair(Concatenate({dotDot, dot})));
    auto sizedDotDot = dotDot;
    // Byte 28 starts the size field, so this gives ".." a size of 1.
    sizedDotDot[28] = 1;
    EXPECT_FALSE(IsDotPair(Concatenate({dot, sizedDotDot})));
}

TEST(ShortName, JoinsLowerCasesAndMarksDeletedEntries) {
    struct Case {
        std::string_view raw;
        bool folder;
        bool deleted;
        std::string expected;
    };
    // Going by the cases: trailing spaces of base and extension are dropped and the rest is
    // lower-cased. A folder's name keeps no extension, a space inside the base stays, and a
    // deleted entry shows '!' in place of its lost first character.
    const Case cases[] = {
        {"README  TXT", false, false, "readme.txt"},
        {"PHOTOS  OLD", true, false, "photos"},
        {"README  TXT", false, true, "!eadme.txt"},
        {"MAKEFILE   ", false, false, "makefile"},
        {"A B     C  ", false, false, "a b.c"},
        // OEM bytes are code page 437: 0x82 is é, 0x84 is ä.
        {"R\x84SUM\x82  TXT", false, false, "r\xC3\xA4sum\xC3\xA9.txt"},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 32> entry = EntryBuilder{.name = c.raw}.Build();
        if (c.deleted) entry[0] = 0xE5;
        EXPECT_EQ(ShortName(entry, c.folder), c.expected) << c.raw;
    }
}

TEST(ShortNameChecksum, MatchesTheRotatingSum) {
    // Worked by hand for "README  TXT".
    std::uint8_t sum = 0;
    // Each step rotates the 8-bit sum right by one bit and then adds the next name byte, over all
    // 11 bytes including the padding spaces.
    for (const char c : std::string_view("README  TXT")) {
        sum =
            static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(ShortNameChecksum(EntryBuilder{}.Build()), sum);
    // Changing one byte of the extension must change the sum.
    EXPECT_NE(ShortNameChecksum(EntryBuilder{.name = "README  TXU"}.Build()), sum);
}

TEST(EntryTimes, DecodeFieldsAsStoredWithoutShifting) {
    const auto entry =
        EntryBuilder{.fine = 150, .date = FatDate(2004, 6, 1), .time = FatTime(10, 31, 58)}.Build();
    EXPECT_EQ(WriteTime(entry), At(2004, 6, 1, 10, 31, 58));
    // An entry holds only an access date, so access time decodes to midnight of that date.
    EXPECT_EQ(AccessTime(entry), At(2004, 6, 1, 0, 0, 0));
    // A fine byte of 150: one more second and 50 milliseconds... which
    // takes 58 seconds to 59.
    EXPECT_EQ(CreationTime(entry), At(2004, 6, 1, 10, 31, 59, 50));
    const auto hundred = EntryBuilder{.fine = 100, .time = FatTime(10, 31, 2)}.Build();
    EXPECT_EQ(CreationTime(hundred), At(2020, 5, 17, 10, 31, 2, 100));
    const auto tens = EntryBuilder{.fine = 37, .time = FatTime(10, 31, 2)}.Build();
    EXPECT_EQ(CreationTime(tens), At(2020, 5, 17, 10, 31, 2, 30));
}

TEST(EntryTimes, FieldsThatFormNoDateGiveZero) {
    // Month 0 and month 13, day 0, February 29 of the non-leap year 2021, April 31 and an all-zero
    // word each fail a calendar check. The leap-day check at the end passes because 2020 is a leap
    // year.
    const std::uint16_t invalidDates[] = {0,
                                          FatDate(2020, 0, 1),
                                          FatDate(2020, 13, 1),
                                          FatDate(2020, 5, 0),
                                          FatDate(2021, 2, 29),
                                          FatDate(2020, 4, 31)};
    // All three stamps read this one date, so each must come out 0.
    for (const std::uint16_t date : invalidDates) {
        const auto entry = EntryBuilder{.date = date}.Build();
        EXPECT_EQ(WriteTime(entry), 0u) << date;
        EXPECT_EQ(AccessTime(entry), 0u) << date;
        EXPECT_EQ(CreationTime(entry), 0u) << date;
    }
    // Hour 24 is out of range. Then 60 << 5 puts minute 60 in bits 5 to 10, with hour and seconds
    // zero.
    EXPECT_EQ(WriteTime(EntryBuilder{.time = FatTime(24, 0, 0)}.Build()), 0u);
    EXPECT_EQ(WriteTime(EntryBuilder{.time = static_cast<std::uint16_t>(60 << 5)}.Build()), 0u);
    // 58 seconds plus the two that a fine byte of 200 carries is no time.
    EXPECT_EQ(CreationTime(EntryBuilder{.fine = 200, .time = FatTime(10, 31, 58)}.Build()), 0u);
    EXPECT_NE(WriteTime(EntryBuilder{.date = FatDate(2020, 2, 29)}.Build()), 0u);
}

}  // namespace
}  // namespace korvane::fat
