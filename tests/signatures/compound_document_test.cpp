// Compound documents on small disks built byte by byte: which application
// wrote them, and the size their allocation tables give.
#include "signatures/compound_document.h"

#include <gtest/gtest.h>

#include "signatures/recognizer_table.h"
#include "signatures/sector_examination.h"
#include "signatures/signatures_test_support.h"

namespace korvane::signatures {
namespace {

using namespace std::string_view_literals;
using test::CarveSetup;
using test::DiskBytes;
using test::kSectorBytes;

constexpr std::string_view kGifHeader = "GIF89a";
// Written into unused header list slots and into free table entries.
constexpr std::uint32_t kFree = 0xFFFFFFFF;

// Header fields the helpers write. The defaults are a 2^9 = 512-byte sector shift, one table
// sector, and 0xFFFFFFFE as the first DIFAT sector, which the chain tests treat as the chain's
// end.
struct Header {
    std::uint16_t shift = 9;
    std::uint32_t fatSectors = 1;
    std::uint32_t directorySector = 0;
    std::uint32_t miniFatSectors = 0;
    std::uint32_t firstDifatSector = 0xFFFFFFFE;
    std::uint32_t difatSectors = 0;
    // Up to 109 compound sector numbers of table sectors, copied into the header's list; slots
    // past its end are written as kFree.
    std::vector<std::uint32_t> fatSectorList;
};

void PutLe32(DiskBytes& disk, std::uint64_t sector, std::size_t offset, std::uint32_t value) {
    std::uint8_t field[4];
    platform::StoreLe32(field, value);
    disk.Put(sector, std::span(field, 4), offset);
}

// Throughout these tests compound sector n lies at disk sector header + 1 + n, so a header at disk
// 2 with directory sector 4 puts the directory at disk 7.
void PutHeader(DiskBytes& disk, std::uint64_t sector, const Header& header) {
    disk.Put(sector, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv);
    std::uint8_t shift[2];
    platform::StoreLe16(shift, header.shift);
    disk.Put(sector, std::span(shift, 2), 30);
    PutLe32(disk, sector, 44, header.fatSectors);
    PutLe32(disk, sector, 48, header.directorySector);
    PutLe32(disk, sector, 64, header.miniFatSectors);
    PutLe32(disk, sector, 68, header.firstDifatSector);
    PutLe32(disk, sector, 72, header.difatSectors);
    // 109 four-byte slots from offset 76 reach byte 76 + 436 = 512, the end of the header sector.
    for (std::size_t i = 0; i < 109; ++i) {
        PutLe32(disk, sector, 76 + 4 * i,
                i < header.fatSectorList.size() ? header.fatSectorList[i] : kFree);
    }
}

// An allocation table sector whose last `freeAtEnd` entries are free.
void PutFatSector(DiskBytes& disk, std::uint64_t sector, std::uint32_t freeAtEnd) {
    for (std::uint32_t entry = 0; entry < 128; ++entry) {
        // Each used entry points to the next one, and the last freeAtEnd entries are free: with
        // 40, entries 88 to 127 are free.
        PutLe32(disk, sector, 4 * entry, entry >= 128 - freeAtEnd ? kFree : entry + 1);
    }
}

// A directory entry's UTF-16 name.
void PutEntryName(DiskBytes& disk, std::uint64_t sector, std::size_t entry, std::string_view name) {
    // ASCII is widened to UTF-16LE by a zero high byte; entries are 128 bytes, so entry 2's name
    // starts at byte 256.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char unit[2] = {name[i], 0};
        disk.Put(sector, std::string_view(unit, 2), entry * 128 + 2 * i);
    }
}

FileTypeId TypeAt(const DiskBytes& disk, std::uint64_t sector) {
    // The setup marks a file as starting at the header sector before the type is looked up from
    // that sector.
    CarveSetup setup(disk);
    setup.StartFileAt(sector);
    return LookupFileType(disk.Sector(sector), setup.context);
}

std::uint64_t LengthAt(const DiskBytes& disk, std::uint64_t sector) {
    CarveSetup setup(disk);
    CarvedFile found;
    EXPECT_EQ(CarveSector(setup.context, disk.Sector(sector), sector, found), 0);
    // A compound file must ask for a skip of only one sector, so the sweep still finds the files
    // held inside it.
    EXPECT_EQ(found.skipSectors, 1u) << "the sweep looks inside compound files";
    return found.length;
}

TEST(CompoundDocument, IsClassifiedByItsFirstStreamRootClassAndStreamNames) {
    const struct {
        const char* what;
        std::string_view afterHeader;
        std::string_view rootClass;
        std::string_view streamName;
        FileTypeId expected;
    } cases[] = {
        {"word information block", "\xEC\xA5\xC1\x00"sv, ""sv, ""sv, FT_DOC},
        {"biff8 beginning of file", "\x09\x08\x10\x00\x00\x06\x05\x00"sv, ""sv, ""sv, FT_XLS},
        {"word class", ""sv, "\x06\x09\x02\x00\0\0\0\0\xC0\0\0\0\0\0\0\x46"sv, ""sv, FT_DOC},
        {"excel class", ""sv, "\x20\x08\x02\x00\0\0\0\0\xC0\0\0\0\0\0\0\x46"sv, ""sv, FT_XLS},
        {"excel 5 class", ""sv, "\x10\x08\x02\x00\0\0\0\0\xC0\0\0\0\0\0\0\x46"sv, ""sv, FT_XLS},
        {"powerpoint class", ""sv,
         "\x10\x8D\x81\x64\x9B\x4F\xCF\x11\x86\xEA\x00\xAA\x00\xB9\x29\xE8"sv, ""sv, FT_PPT},
        {"word stream", ""sv, ""sv, "WORDDOCUMENT"sv, FT_DOC},
        {"workbook stream", ""sv, ""sv, "Workbook"sv, FT_XLS},
        {"powerpoint stream", ""sv, ""sv, "PowerPoint Document"sv, FT_PPT},
        {"another application", ""sv, "\x11\x22\x33\x44\0\0\0\0\xC0\0\0\0\0\0\0\x46"sv,
         "Contents"sv, FT_OLE},
        {"a shorter name", ""sv, ""sv, "Workboo"sv, FT_OLE},
    };
    // The header is at disk 2 with directory sector 4. Compound sector 0 (disk 3) holds the first
    // stream's start and disk 7 the directory, whose entry 0 is the root with its class at offset
    // 80 and whose entry 2 names a stream.
    for (const auto& c : cases) {
        DiskBytes disk(16);
        PutHeader(disk, 2, Header{.directorySector = 4});
        disk.Put(3, c.afterHeader);
        disk.Put(7, c.rootClass, 80);
        PutEntryName(disk, 7, 0, "Root Entry");
        PutEntryName(disk, 7, 2, c.streamName);
        EXPECT_EQ(TypeAt(disk, 2), c.expected) << c.what;
    }
}

TEST(CompoundDocument, WhatCannotBeReadLeavesAGenericCompoundFile) {
    DiskBytes lastSector(4);
    PutHeader(lastSector, 3, Header{});
    // The header is on the disk's last sector, so the first stream cannot be read.
    EXPECT_EQ(TypeAt(lastSector, 3), FT_OLE) << "no sector after the header";

    DiskBytes farDirectory(8);
    PutHeader(farDirectory, 0, Header{.directorySector = 1000});
    EXPECT_EQ(TypeAt(farDirectory, 0), FT_OLE) << "directory beyond the device";

    // The beginning-of-file record decides without the directory.
    farDirectory.Put(1, "\x09\x08\x10\x00\x00\x06"sv);
    EXPECT_EQ(TypeAt(farDirectory, 0), FT_XLS);
}

TEST(CompoundDocument, TheLastTableSectorsFreeEntriesAreTrimmed) {
    // Three table sectors, the last one with 40 free entries at its end:
    // 3 * 128 + 1 - 40 = 345 sectors.
    DiskBytes disk(32);
    // The header is at disk 1, so the last table sector, compound 5, is disk 1 + 1 + 5 = 7.
    PutHeader(disk, 1, Header{.fatSectors = 3, .fatSectorList = {0, 1, 5}});
    PutFatSector(disk, 1 + 1 + 5, 40);
    EXPECT_EQ(LengthAt(disk, 1), 345u * kSectorBytes);

    PutFatSector(disk, 1 + 1 + 5, 0);
    // With nothing trimmed the length is 3 * 128 + 1 = 385 sectors; a wholly free last sector
    // gives 2 * 128 + 1 = 257.
    EXPECT_EQ(LengthAt(disk, 1), 385u * kSectorBytes) << "no free entries";
    PutFatSector(disk, 1 + 1 + 5, 128);
    EXPECT_EQ(LengthAt(disk, 1), 257u * kSectorBytes) << "a wholly free last sector";
}

// A compound file with `difatSectors` DIFAT sectors at compound sectors 1,
// 2, ... chained by their last entry; the last one names compound sector
// `lastFat` for the last table sector, which has 10 free entries.
DiskBytes DifatDisk(std::uint32_t fatSectors, std::uint32_t difatSectors, std::uint32_t lastEntry) {
    // DIFAT sector i is compound sector i + 1 (disk i + 2). Its first 127 entries name table
    // sector 0, and entry 127 links to the next DIFAT sector or is free on the last.
    DiskBytes disk(difatSectors + 16);
    PutHeader(
        disk, 0,
        Header{.fatSectors = fatSectors, .firstDifatSector = 1, .difatSectors = difatSectors});
    const std::uint32_t lastFat = difatSectors + 4;
    for (std::uint32_t i = 0; i < difatSectors; ++i) {
        const std::uint64_t sector = 1 + 1 + i;
        for (std::uint32_t entry = 0; entry < 127; ++entry) PutLe32(disk, sector, 4 * entry, 0);
        PutLe32(disk, sector, 4 * 127, i + 1 < difatSectors ? i + 2 : kFree);
    }
    // Compound sector difatSectors is the last DIFAT sector, at disk 1 + difatSectors.
    PutLe32(disk, 1 + difatSectors, 4 * lastEntry, lastFat);
    PutFatSector(disk, 1 + lastFat, 10);
    return disk;
}

// For 2,100 table sectors: 2,100 - 109 = 1,991 = 15 * 127 + 86, so 16 DIFAT sectors are used and
// entry 85 names the last one. The length then comes out at 2^27 - 1 bytes rather than the full
// table's size.
TEST(CompoundDocument, TheLastTableSectorIsFoundThroughTheDifatChain) {
    // 109 in the header, 127 in the first DIFAT sector, 4 in the second:
    // entry 3 of the second names the last one.
    EXPECT_EQ(LengthAt(DifatDisk(240, 2, 3), 0), (240u * 128 + 1 - 10) * kSectorBytes);
    // 109 + 127: the last entry of the only DIFAT sector.
    EXPECT_EQ(LengthAt(DifatDisk(236, 1, 126), 0), (236u * 128 + 1 - 10) * kSectorBytes);
    // 2,100 table sectors would make 137 MB.
    EXPECT_EQ(LengthAt(DifatDisk(2100, 16, (2100 - 109) % 127 - 1), 0), 134'217'727u);
}

// Each header is refused, so the length falls back to the walk, which stops where the GIF header
// starts at disk sector 9. 33,554,433 table sectors of 128 entries would need more than 2^32
// sector numbers, and 108 table sectors fit in the header's 109 slots, so a DIFAT sector there is
// out of place.
TEST(CompoundDocument, HeadersThatCannotBeUsedLeaveTheFileToTheWalk) {
    const struct {
        const char* what;
        Header header;
    } cases[] = {
        {"sector shift 10", Header{.shift = 10, .fatSectorList = {0}}},
        {"more table sectors than sector numbers",
         Header{.fatSectors = 33'554'433, .fatSectorList = {0}}},
        {"more mini table sectors than sector numbers",
         Header{.miniFatSectors = 33'554'433, .fatSectorList = {0}}},
        {"more DIFAT sectors than the table needs",
         Header{.fatSectors = 200, .firstDifatSector = 1, .difatSectors = 264'210}},
        {"DIFAT sectors with fewer than 109 table sectors",
         Header{.fatSectors = 108, .firstDifatSector = 1, .difatSectors = 1}},
        {"more table sectors than the header lists", Header{.fatSectors = 110}},
        {"no table sectors", Header{.fatSectors = 0}},
        {"last table sector beyond the device", Header{.fatSectorList = {5000}}},
        {"DIFAT chain ending early",
         Header{.fatSectors = 400, .firstDifatSector = 0xFFFFFFFE, .difatSectors = 3}},
    };
    for (const auto& c : cases) {
        // The 0x01 fill leaves the GIF header at sector 9 as the only other content.
        DiskBytes disk(32, 0x01);
        PutHeader(disk, 0, c.header);
        disk.Put(9, kGifHeader);
        EXPECT_EQ(LengthAt(disk, 0), 9u * kSectorBytes) << c.what;
    }
}

TEST(CompoundDocument, ASelfLinkedDifatChainOfTheLargestCountEnds) {
    // The 0xFF fill makes every unwritten table number free; sector 0 is cleared first so the
    // header is written over zeros.
    DiskBytes disk(32, 0xFF);
    disk.Fill(0, 1, 0x00);
    PutHeader(disk, 0,
              Header{.fatSectors = 33'554'432, .firstDifatSector = 3, .difatSectors = 264'209});
    // Compound sector 3 is disk 4, so this link points back to the same sector. The chain of
    // 264,209 sectors must still end, and the last table number it yields is free.
    PutLe32(disk, 4, 4 * 127, 3);  // the DIFAT sector names itself as the next
    disk.Put(9, kGifHeader);
    EXPECT_EQ(LengthAt(disk, 0), 9u * kSectorBytes) << "the last table sector is no sector";
}

TEST(CompoundDocument, WordsClassInformationStreamEndsTheWalk) {
    DiskBytes disk(400, 0x01);
    // No table sector is listed, so the tables give no size, and at first the GIF at sector 2 ends
    // the walk.
    PutHeader(disk, 0, Header{.shift = 0});
    disk.Put(2, kGifHeader);
    EXPECT_EQ(LengthAt(disk, 0), 2u * kSectorBytes) << "without the stream a boundary ends it";
    // Stream bytes in disk sector 3, just past the GIF, extend the file through that sector, to 4
    // sectors.
    disk.Put(3, "\x01\x00\xFE\xFF\x03\x0A"sv, 10);
    disk.Put(3, "Microsoft Office Word \xCE\xC4\xB5\xB5"sv, 100);
    EXPECT_EQ(LengthAt(disk, 0), 4u * kSectorBytes) << "rounded up to its sector, past the GIF";
}

}  // namespace
}  // namespace korvane::signatures
