/*
 * Tests IsDirectorySector, which decides whether a buffer of raw bytes reads as a run of FAT
 * directory entries. Sectors are built from EntryBuilder and LongNamePart entries laid from offset
 * 0 with zeros after, so the first zero slot ends the run. The cases check long names against
 * their short entry's checksum, name and time rules, bytes after the end, and random data.
 */
#include "layout/fat_directory_sector.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout/fat_directory_entry.h"
#include "layout/fat_directory_entry_builder.h"
#include "support/fixtures.h"

namespace korvane::fat {
namespace {

using test::EntryBuilder;
using test::LongNamePart;

// The zero fill past the last entry marks the end of the entries, which the trailing-bytes case
// then breaks.
std::vector<std::uint8_t> Sector(std::initializer_list<std::array<std::uint8_t, 32>> entries) {
    std::vector<std::uint8_t> sector(512);
    std::size_t offset = 0;
    for (const auto& entry : entries) {
        std::copy(entry.begin(), entry.end(), sector.begin() + offset);
        offset += 32;
    }
    return sector;
}

// Marks an entry deleted by overwriting its first name byte, leaving every other field as it was.
std::array<std::uint8_t, 32> Deleted(std::array<std::uint8_t, 32> entry) {
    entry[0] = 0xE5;
    return entry;
}

TEST(IsDirectorySector, AcceptsRunsOfCleanEntries) {
    const auto file = EntryBuilder{}.Build();
    const std::uint8_t checksum = ShortNameChecksum(file);
    const auto label =
        EntryBuilder{.name = "Korvane    ", .attributes = 0x08, .clusterLow = 0, .size = 0}.Build();
    EXPECT_TRUE(IsDirectorySector(Sector({file})));
    EXPECT_TRUE(IsDirectorySector(Sector({label, file})));
    EXPECT_TRUE(IsDirectorySector(Sector({LongNamePart(0x41, "readme.txt", checksum), file})));
    // The two parts are in on-disk order: 0x42, the last-part flag with sequence 2, is stored
    // first, then sequence 1 sits right before the short entry.
    EXPECT_TRUE(IsDirectorySector(Sector({LongNamePart(0x42, "long name", checksum),
                                          LongNamePart(0x01, "a rather ", checksum), file})));
    // A deleted short entry no longer carries its first byte.
    EXPECT_TRUE(IsDirectorySector(Sector({LongNamePart(0x41, "x", 0x99), Deleted(file)})));
    EXPECT_TRUE(IsDirectorySector(std::vector<std::uint8_t>(31, 0xFF))) << "no whole slot";
}

TEST(IsDirectorySector, RejectsWhatDirectoriesDoNotHold) {
    const auto file = EntryBuilder{}.Build();
    const std::uint8_t checksum = ShortNameChecksum(file);
    std::vector<std::uint8_t> trailingGarbage = Sector({file});
    // Byte 400 lies in slot 12, well past the zero slot that ends the single entry.
    trailingGarbage[400] = 1;
    std::vector<std::uint8_t> repeating(512);
    // Because every 16 bytes repeat, each 32-byte slot is two copies of one pattern. The literal
    // holds 16 bytes including an embedded zero, and indexing by i % 16 never reaches its closing
    // NUL.
    for (std::size_t i = 0; i < repeating.size(); ++i)
        repeating[i] = "README  TXT \x20\x00\x10\x20"[i % 16];
    const struct {
        const char* what;
        std::vector<std::uint8_t> sector;
    } cases[] = {
        {"zero sector", std::vector<std::uint8_t>(512)},
        {"bytes after the end of the entries", trailingGarbage},
        {"implausible entry", Sector({EntryBuilder{.attributes = 0x00}.Build()})},
        {"bytes repeating every 16", repeating},
        {"long name with a foreign checksum",
         Sector({LongNamePart(0x41, "readme.txt", checksum + 1), file})},
        {"long-name parts that disagree",
         Sector({LongNamePart(0x42, "x", checksum), LongNamePart(0x01, "y", checksum + 1), file})},
        {"long name before nothing", Sector({LongNamePart(0x41, "readme.txt", checksum)})},
        {"dot entries",
         Sector({EntryBuilder{.name = ".          ", .attributes = 0x10, .size = 0}.Build(),
                 EntryBuilder{.name = "..         ", .attributes = 0x10, .size = 0}.Build()})},
        {"space inside the base name", Sector({EntryBuilder{.name = "READ ME TXT"}.Build()})},
        {"space inside the extension", Sector({EntryBuilder{.name = "README  T X"}.Build()})},
        {"half a double-byte character", Sector({EntryBuilder{.name = "\x81"
                                                                      "ABCDEFGTXT"}
                                                     .Build()})},
        {"creation time that does not decode",
         Sector({Deleted(EntryBuilder{.fine = 200, .time = test::FatTime(1, 1, 58)}.Build())})},
    };
    for (const auto& c : cases) EXPECT_FALSE(IsDirectorySector(c.sector)) << c.what;
    // Here 0x81 0x82 form one double-byte character, while 0x81 followed by 'A' in the rejected
    // case was refused. The literals are split so the hex escape does not take the following
    // letters as more hex digits.
    EXPECT_TRUE(IsDirectorySector(Sector({EntryBuilder{.name = "\x81\x82"
                                                               "CDEFGHTXT"}
                                              .Build()})));
    EXPECT_TRUE(IsDirectorySector(Sector({Deleted(EntryBuilder{.name = "XABCDEFGTXT"}.Build())})))
        << "the pairs of a deleted name start after its lost first byte";
}

TEST(IsDirectorySector, RandomBytesAreNoDirectory) {
    // All 200 seeds' 512 random bytes must be refused.
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        EXPECT_FALSE(IsDirectorySector(korvane::test::RandomBytes(512, seed))) << seed;
    }
}

}  // namespace
}  // namespace korvane::fat
