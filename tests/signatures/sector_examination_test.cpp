/*
 * Tests the carving of one sector and the walk that measures the file found there. CarveSector
 * recognizes the sector, measures the file from the sector number it is given and fills a
 * CarvedFile with its row, length and sectors to skip, returning 0 or an error code; it also sets
 * the context's stream flags. MeasuringWalk reads on in chunks of 128 sectors and stops at sectors
 * IsStructureSector takes for file system structures, at a length cap, at the device end or at
 * runs of unreadable sectors. It calls the progress callback before each chunk, and the answer can
 * cancel or shorten the file. MatchesExtension checks bytes against an extension's row.
 */
#include "signatures/sector_examination.h"

#include <gtest/gtest.h>

#include "results/callbacks.h"
#include "signatures/measuring_walk.h"
#include "signatures/recognizer_table.h"
#include "signatures/signatures_test_support.h"
#include "support/faulty_block_reader.h"
#include "support/fixtures.h"

namespace korvane::signatures {
namespace {

using namespace std::string_view_literals;
using test::CarveSetup;
using test::DiskBytes;
using test::kSectorBytes;
using test::SampleNamed;

using test::kJfifHeader;

TEST(CarveSector, NamesFilesByTheirAbsoluteSector) {
    DiskBytes disk(2100, 0x00);
    // The end-of-image marker FF D9 at byte 6 of sector 2049 ends the file at 512 + 8 = 520 bytes,
    // which spans two sectors.
    disk.Put(2048, kJfifHeader).Put(2049, "\xFF\xD9"sv, 6);
    CarveSetup setup(disk);
    CarvedFile found;
    ASSERT_EQ(CarveSector(setup.context, disk.Sector(2048), 2048, found), 0);
    // The name is the absolute sector number plus the extension of the type's first row.
    EXPECT_EQ(CarvedFileName(2048, *found.row), "2048.jpg");
    EXPECT_EQ(found.length, 520u);
    EXPECT_EQ(found.skipSectors, 2u);
    const std::pair<const char*, const char*> names[] = {{"asf", "7.wmv"},
                                                         {"realmedia", "7.rmvb"},
                                                         {"os/2 bitmap array", "7.bmp"},
                                                         {"tiff big-endian", "7.tif"},
                                                         {"mpeg video stream", "7.mpeg"},
                                                         {"exif", "7.jpg"}};
    // Each sample is named by the first row of its type, as wmv for an asf header and tif for a
    // big-endian tiff.
    for (const auto& [sample, name] : names) {
        DiskBytes one(16);
        one.Put(7, SampleNamed(sample).sector);
        CarveSetup oneSetup(one);
        ASSERT_EQ(CarveSector(oneSetup.context, one.Sector(7), 7, found), 0) << sample;
        EXPECT_EQ(CarvedFileName(7, *found.row), name);
    }
}

TEST(CarveSector, SectorsOfNoKnownFormatAreNotRecorded) {
    DiskBytes disk(4);
    disk.Put(1, korvane::test::RandomBytes(kSectorBytes, 7));
    CarveSetup setup(disk);
    CarvedFile found;
    // Sector 0 holds no sample and sector 1 random bytes; neither is recognized, and both give
    // kErrorInvalidParameter.
    EXPECT_EQ(CarveSector(setup.context, disk.Sector(0), 0, found),
              platform::kErrorInvalidParameter);
    EXPECT_EQ(CarveSector(setup.context, disk.Sector(1), 1, found),
              platform::kErrorInvalidParameter);
    // Failed calls leave the CarvedFile's row unset.
    EXPECT_EQ(found.row, nullptr);
}

TEST(CarveSector, StreamFlagsFollowTheLastRecognisedFile) {
    DiskBytes disk(16);
    disk.Put(0, SampleNamed("mts").sector).Put(4, SampleNamed("png").sector);
    CarveSetup setup(disk);
    setup.context.tsWalkActive = true;
    CarvedFile found;
    // Recognizing an MTS file clears tsWalkActive, set before the call, and sets mtsWalkActive.
    ASSERT_EQ(CarveSector(setup.context, disk.Sector(0), 0, found), 0);
    EXPECT_FALSE(setup.context.tsWalkActive);
    EXPECT_TRUE(setup.context.mtsWalkActive);
    // Nothing recognised: the flags stay.
    EXPECT_NE(CarveSector(setup.context, disk.Sector(1), 1, found), 0);
    EXPECT_TRUE(setup.context.mtsWalkActive);
    // A PNG, a file of no stream type, clears the MTS flag.
    ASSERT_EQ(CarveSector(setup.context, disk.Sector(4), 4, found), 0);
    EXPECT_FALSE(setup.context.mtsWalkActive);
}

// Sectors that end a walk because a file system's structures begin there.
TEST(IsStructureSector, KnowsFileSystemStructures) {
    CarveContext context;
    const auto sectorWith = [](std::string_view text, std::size_t offset = 0) {
        // Every byte not set by a case is 0x01, so cases differ only in the text placed at the
        // offset.
        std::vector<std::uint8_t> sector(kSectorBytes, 0x01);
        std::copy(text.begin(), text.end(), sector.begin() + offset);
        return sector;
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> sector;
        bool structure;
    } cases[] = {
        {"NTFS file record", sectorWith("FILE0"), true},
        {"NTFS index buffer", sectorWith("INDX("), true},
        {"NTFS log restart page", sectorWith("RSTR"), false},
        {"NTFS log restart page naming NTFS",
         [&] {
             // A restart page counts only with the UTF-16 name NTFS at byte 300.
             auto sector = sectorWith("RSTR");
             const auto name = "N\0T\0F\0S\0"sv;
             std::copy(name.begin(), name.end(), sector.begin() + 300);
             return sector;
         }(),
         true},
        {"$Secure stream", sectorWith("$\0S\0T\0A\0"sv), true},
        {"FAT boot sector", sectorWith("\xEB\x3C\x90MSDOS5.0"sv), true},
        {"FAT32 boot sector", sectorWith("\xEB\x58\x90MSWIN4.1"sv), true},
        {"NTFS boot sector", sectorWith("\xEB\x52\x90NTFS    "sv), true},
        {"exFAT boot sector",
         sectorWith("\xEB\x76\x90"
                    "EXFAT   "sv),
         true},
        {"boot sector of another system", sectorWith("\xEB\x58\x90mkfs.fat"sv), false},
        {"data", sectorWith("FIL"), false},
    };
    // Boot sectors count when the jump is followed by a known file system name; mkfs.fat after the
    // same jump does not, and three letters of FILE0 are not enough.
    for (const auto& c : cases)
        EXPECT_EQ(IsStructureSector(c.sector, context), c.structure) << c.what;

    const std::vector<std::uint8_t> root =
        korvane::test::ReadWholeFile(korvane::test::FixturePath("fat16.img"));
    // Sector 68 of the fixture image is a FAT root directory, told from its content.
    EXPECT_TRUE(
        IsStructureSector(std::span(root).subspan(68 * kSectorBytes, kSectorBytes), context))
        << "a FAT root directory sector";
    // The check goes by the context's sectorSize, not the span's length: at 16 it refuses even a
    // 512-byte sector holding FILE0.
    context.sectorSize = 16;
    EXPECT_FALSE(IsStructureSector(sectorWith("FILE0"), context)) << "sectors under 32 bytes";
}

TEST(MeasuringWalk, StopsAtStructureSectorsAndTheCap) {
    DiskBytes disk(400, 0x01);
    disk.Put(0, kJfifHeader).Put(7, "FILE0"sv);
    CarveSetup setup(disk);
    setup.StartFileAt(0);
    // The file at 0 is cut before the structure at sector 7, giving 7 * 512 bytes, with the 1 GiB
    // cap far away.
    EXPECT_EQ(MeasuringWalk(setup.context, 1u << 30), 7u * kSectorBytes);
    EXPECT_EQ(setup.context.currentSector, 7u) << "each tested sector advances it";

    setup.StartFileAt(100);
    // The cap counts after the header sector: a budget of 10 sectors gives 1 + 10 = 11.
    EXPECT_EQ(MeasuringWalk(setup.context, 10 * kSectorBytes), 11u * kSectorBytes);
    setup.StartFileAt(100);
    // A 200-sector budget spans two 128-sector chunks and still gives 1 + 200 sectors.
    EXPECT_EQ(MeasuringWalk(setup.context, 200 * kSectorBytes), 201u * kSectorBytes)
        << "the budget is read across chunks";
}

TEST(MeasuringWalk, TheEndOfTheDeviceEndsTheFileAtItsLastSector) {
    DiskBytes disk(300, 0x01);
    disk.Put(0, kJfifHeader);
    CarveSetup setup(disk);
    CarvedFile found;
    ASSERT_EQ(CarveSector(setup.context, disk.Sector(0), 0, found), 0);
    // With no structure and no bad sectors, the walk reaches sector 299 and the file takes the
    // whole 300-sector device.
    EXPECT_EQ(found.length, 300u * kSectorBytes);
    // Sector 0's bytes are passed but the number 299 is given, and the walk goes by that number,
    // so only the last sector remains.
    ASSERT_EQ(CarveSector(setup.context, disk.Sector(0), 299, found), 0);
    EXPECT_EQ(found.length, kSectorBytes) << "a file in the last sector";
}

// Chunks of the walk after the header sector at 0: sectors 1-128, 129-256,
// 257-384, 385-399.
TEST(MeasuringWalk, UnreadableSectorsStayInTheFileUnlessMoreThanAFewInARow) {
    const struct {
        const char* name;
        std::uint64_t firstBad;
        std::uint64_t badCount;
        std::uint64_t lengthInSectors;
        // What came as zeros: the bad sectors tried and, after eight in a
        // row within one read, the rest of its chunk, skipped.
        std::uint64_t unreadable;
    } cases[] = {
        {"one", 200, 1, 400, 1},
        {"seven in a row", 200, 7, 400, 7},
        {"seven across two chunks", 252, 7, 400, 7},
        {"the last sector", 399, 1, 400, 1},
        {"eight in a row", 200, 8, 200, 8 + 49},
        {"eight across two chunks", 254, 8, 254, 8},
        {"the rest of the device", 200, 200, 200, 8 + 49},
        {"eight right after the header", 1, 8, 1, 128},
    };
    DiskBytes disk(400, 0x01);
    disk.Put(0, kJfifHeader);
    for (const auto& c : cases) {
        auto reader = std::make_unique<korvane::test::FaultyBlockReader>(disk.Raw());
        // Byte range of the bad sectors, from the first to one past the last.
        reader->badRanges.push_back(
            {c.firstBad * kSectorBytes, (c.firstBad + c.badCount) * kSectorBytes});
        CarveSetup setup(std::move(reader));
        CarvedFile found;
        ASSERT_EQ(CarveSector(setup.context, disk.Sector(0), 0, found), 0) << c.name;
        // Seven bad sectors in a row stay in the file; eight end it at the first of them. Eight
        // from 254 split three and five across two reads, ending the file at 254 with nothing
        // skipped, while eight from 200 lie within one read and also skip 208 to 256, 49 sectors;
        // eight from 1 skip the first chunk's other 120.
        EXPECT_EQ(found.length, c.lengthInSectors * kSectorBytes) << c.name;
        // Count() gives every sector that came back as zeros, tried or skipped.
        EXPECT_EQ(setup.context.device->unreadable->Count(), c.unreadable) << c.name;
    }
}

// Each call's seven arguments are kept as 64-bit values; answerOnCall picks the zero-based call
// that gets answer, and -1 matches no call.
struct ProgressLog {
    std::vector<std::vector<std::uint64_t>> calls;
    int answerOnCall = -1;
    int answer = 0;
};

int RecordProgress(void* context, int step, int weight, int secondsLeft, std::uint64_t done,
                   std::uint64_t total, std::uint64_t files, int reserved) {
    auto* log = static_cast<ProgressLog*>(context);
    log->calls.push_back({static_cast<std::uint64_t>(step), static_cast<std::uint64_t>(weight),
                          static_cast<std::uint64_t>(secondsLeft), done, total, files,
                          static_cast<std::uint64_t>(reserved)});
    // Call indices count from 0, so answerOnCall 1 answers the second report.
    return static_cast<int>(log->calls.size()) - 1 == log->answerOnCall ? log->answer : 0;
}

CarveSetup& WithProgress(CarveSetup& setup, ProgressLog& log) {
    setup.context.progressCallback = &RecordProgress;
    setup.context.progressContext = &log;
    // These values should reach the callback unchanged, except sectorsDone, which grows per chunk.
    setup.context.progressWeight = 90;
    setup.context.secondsLeft = 33;
    setup.context.sectorsDone = 1000;
    setup.context.sectorsTotal = 4000;
    setup.context.filesFound = 5;
    return setup;
}

TEST(MeasuringWalk, ReportsProgressBeforeEachChunk) {
    DiskBytes disk(300, 0x01);
    disk.Put(0, SampleNamed("dbx").sector);
    CarveSetup setup(disk);
    ProgressLog log;
    CarvedFile found;
    ASSERT_EQ(CarveSector(WithProgress(setup, log).context, disk.Sector(0), 0, found), 0);
    // 300 sectors after the header at 0 give chunks 1-128, 129-256 and 257-299: three reports.
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0], (std::vector<std::uint64_t>{35, 90, 33, 1000, 4000, 5, 0}));
    // done rises by 128 per chunk, from 1000 to 1128 to 1256, while the other values pass through.
    EXPECT_EQ(log.calls[1], (std::vector<std::uint64_t>{38, 90, 33, 1128, 4000, 5, 0}));
    EXPECT_EQ(log.calls[2][3], 1256u);
}

TEST(MeasuringWalk, ACancelDropsTheFileAndOtherStopsShortenIt) {
    DiskBytes disk(300, 0x01);
    disk.Put(0, SampleNamed("dbx").sector);
    CarvedFile found;
    {
        CarveSetup setup(disk);
        ProgressLog log{.answerOnCall = 1, .answer = results::RECOVERY_CANCELLED};
        // Cancelling at the second report drops the file: CarveSector returns RECOVERY_CANCELLED.
        EXPECT_EQ(CarveSector(WithProgress(setup, log).context, disk.Sector(0), 0, found),
                  results::RECOVERY_CANCELLED);
    }
    {
        CarveSetup setup(disk);
        ProgressLog log{.answerOnCall = 1, .answer = 5};
        ASSERT_EQ(CarveSector(WithProgress(setup, log).context, disk.Sector(0), 0, found), 0);
        // Any other nonzero answer at the second report keeps the header sector and the first
        // chunk, 129 sectors, and stores the answer in cancelStatus.
        EXPECT_EQ(found.length, 129u * kSectorBytes);
        EXPECT_EQ(setup.context.cancelStatus, 5);
    }
}

// A rule that follows a format's records reads the file block by block and
// reports each block as the walk does: a stop there gives the length read.
TEST(MeasuringWalk, AStopWhileFollowingRecordsGivesTheLengthRead) {
    // A movie whose data box of 150000 bytes reaches into the third block of
    // 64 KiB, where the next box header would be read.
    DiskBytes disk(400, 0x01);
    // An ftyp box of 24 bytes, a moov box of 16 and an mdat box whose size field is 150000, so the
    // file runs 24 + 16 + 150000 = 150040 bytes.
    disk.Put(0,
             "\x00\x00\x00\x18"
             "ftypisom\x00\x00\x00\x00isomisom"
             "\x00\x00\x00\x10moov\x00\x00\x00\x00\x00\x00\x00\x00"
             "\x00\x02\x49\xF0mdat"sv);
    CarvedFile found;
    {
        CarveSetup setup(disk);
        ProgressLog log;
        ASSERT_EQ(CarveSector(WithProgress(setup, log).context, disk.Sector(0), 0, found), 0);
        EXPECT_EQ(found.length, 24u + 16u + 150000u);
        // Two reports are made while the boxes are followed in 64 KiB blocks.
        EXPECT_EQ(log.calls.size(), 2u);
    }
    {
        CarveSetup setup(disk);
        ProgressLog log{.answerOnCall = 1, .answer = 5};
        ASSERT_EQ(CarveSector(WithProgress(setup, log).context, disk.Sector(0), 0, found), 0);
        // A stop at the second report gives the two blocks read before it, 131072 bytes, short of
        // the box end.
        EXPECT_EQ(found.length, 2u * 64 * 1024);
        EXPECT_EQ(setup.context.cancelStatus, 5);
    }
}

TEST(MatchesExtension, ChecksTheFirstBytesAgainstTheExtensionsRow) {
    const std::vector<std::uint8_t> jpeg = SampleNamed("exif").sector;
    const std::vector<std::uint8_t> compound = SampleNamed("compound file").sector;
    const std::vector<std::uint8_t> zip = SampleNamed("zip").sector;
    const std::vector<std::uint8_t> text = test::Bytes("plain text, no signature at all");
    const struct {
        const std::vector<std::uint8_t>* bytes;
        const char* extension;
        bool matches;
    } cases[] = {
        {&jpeg, "jpg", true},     {&jpeg, "JPEG", true},     {&jpeg, "png", false},
        {&text, "jpg", false},    {&text, "txt", true},      {&jpeg, "txt", true},
        {&compound, "fla", true}, {&jpeg, "mso07", false},   {&jpeg, "", true},
        {&compound, "ole", true}, {&compound, "doc", false}, {&zip, "zip", true},
        {&zip, "docx", false},    {&zip, "mso07", false},
    };
    for (const auto& c : cases) {
        // An extension with no row, as txt or the empty string, matches any bytes; a known one
        // needs its row's signature, so the compound file fits fla and ole but not doc, and the
        // zip fits zip but not docx or mso07.
        EXPECT_EQ(MatchesExtension(*c.bytes, c.extension, nullptr, kSectorBytes, 0), c.matches)
            << c.extension;
    }
    // Resident data of a small file: fewer bytes than a sector.
    EXPECT_TRUE(MatchesExtension(std::span(jpeg).first(24), "jpg", nullptr, kSectorBytes, 0));
    EXPECT_FALSE(MatchesExtension(std::span(jpeg).first(23), "jpg", nullptr, kSectorBytes, 0));
}

}  // namespace
}  // namespace korvane::signatures
