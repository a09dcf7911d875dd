/*
 * Tests the recognizers through LookupFileType, mostly on one 512-byte sector built in the test
 * and checked against the expected FileTypeId. Samples must be accepted with exactly the bytes
 * they need, and near misses must be refused. Several formats must lead from the header into their
 * structure, which the recognizers follow into later sectors of the DiskBytes image. Each
 * CarveSetup holds the context the lookups read: StartFileAt sets the sector those reads start
 * from. The tsWalkActive, mtsWalkActive and tsRanges fields decide whether stream sectors count as
 * new files.
 */
#include <gtest/gtest.h>

#include "platform/little_endian.h"
#include "signatures/recognizer_table.h"
#include "signatures/signatures_test_support.h"
#include "signatures/transport_stream.h"
#include "support/fixtures.h"

namespace korvane::signatures {
namespace {

using test::CarveSetup;
using test::DiskBytes;
using test::kSectorBytes;
using namespace std::string_view_literals;

TEST(Recognizers, KnowEveryHeaderAndNeedItsBytes) {
    DiskBytes disk(16);
    CarveSetup setup(disk);
    for (const test::Sample& sample : test::HeaderSamples()) {
        const std::span<const std::uint8_t> sector(sample.sector);
        // sample.needs is the shortest input that must still be accepted: with first(needs) the
        // answer stays, and with one byte less it must be FT_NONE, so a recognizer that reads
        // further or accepts less fails.
        EXPECT_EQ(LookupFileType(sector, setup.context), sample.expected) << sample.name;
        EXPECT_EQ(LookupFileType(sector.first(sample.needs), setup.context), sample.expected)
            << sample.name << " with exactly the bytes it needs";
        EXPECT_EQ(LookupFileType(sector.first(sample.needs - 1), setup.context), FT_NONE)
            << sample.name << " one byte short";
    }
}

TEST(Recognizers, RejectNearMisses) {
    const struct {
        const char* what;
        std::string_view header;
    } misses[] = {
        {"pack start without system header", "\0\0\1\xBA"sv},
        {"time-coded stream with a service table on PID 0",
         "\x0E\xBF\x46\x22\x47\x40\x00\x10\x00\x42\xF0\x25\0\1\xC1\0"sv},
        {"time-coded stream whose second packet is out of step",
         "\x0E\xBF\x46\x22\x47\x40\x11\x10\x00\x42\xF0\x25\0\1\xC1\0"sv},
        {"mp4 with another brand",
         "\0\0\0\x20"
         "ftypcrx "sv},
        {"compressed swf of version 5", "CWS\x05"sv},
        {"uncompressed swf of version 0", "FWS\x00"sv},
        {"compressed swf of version 51", "CWS\x33"sv},
        {"riff of another kind", "RIFF\0\0\0\0WEBPVP8 "sv},
        {"flv with a longer header", "FLV\x01\x05\0\0\0\x0A"sv},
        {"mp3 tag with 0xFF version", "ID3\xFF\0\0\0\0\0\0"sv},
        {"mp3 tag with unknown flags", "ID3\x03\0\x1F\0\0\0\0"sv},
        {"mp3 tag with an 8-bit size byte", "ID3\x03\0\0\x80\0\0\0"sv},
        {"midi with a longer header", "MThd\0\0\0\7\0\1\0\2\1\xE0MTrk"sv},
        {"gif with a letter for a digit", "GIF8Xa"sv},
        {"gif with a capital", "GIF89A"sv},
        {"bmp with another info header",
         "BM\0\0\0\0\0\0\0\0\0\0\0\0\x20\0\0\0\x10\0\0\0\x10\0\0\0\x01\0\x08\0"sv},
        {"bmp of no planes", "BM\0\0\0\0\0\0\0\0\0\0\0\0\x0C\0\0\0"sv},
        {"bmp of two planes",
         "BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x10\0\0\0\x10\0\0\0\x02\0\x08\0"sv},
        {"bmp of 7 bits per pixel",
         "BM\0\0\0\0\0\0\0\0\0\0\0\0\x7C\0\0\0\x10\0\0\0\x10\0\0\0\x01\0\x07\0"sv},
        {"bmp of no width", "BM\0\0\0\0\0\0\0\0\0\0\0\0\x6C\0\0\0\0\0\0\0\x10\0\0\0\x01\0\x18\0"sv},
        {"bmp of a negative width",
         "BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\xF0\xFF\xFF\xFF\x10\0\0\0\x01\0\x18\0"sv},
        {"bmp of no height",
         "BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x10\0\0\0\0\0\0\0\x01\0\x18\0"sv},
        {"core-header bmp of no bits per pixel",
         "BM\0\0\0\0\0\0\0\0\0\0\0\0\x0C\0\0\0\x10\0\x10\0\x01\0\0\0"sv},
        {"bmp with reserved bytes", "BM\0\0\0\0\1\0\0\0\0\0\0\0\x28\0\0\0"sv},
        {"jpeg marker E0 without JFIF",
         "\xFF\xD8\xFF\xE0\0\x10"
         "Exif"sv},
        {"jpeg marker E1 without Exif", "\xFF\xD8\xFF\xE1\0\x10JFIF"sv},
        {"jpeg with a quantisation table first", "\xFF\xD8\xFF\xDB\0\x43"sv},
        {"png with a damaged signature", "\x89PNG\r\n\x1A\r"sv},
        {"bigtiff with 4-byte offsets", "II+\0\x04\0\0\0"sv},
        {"icon with no images", "\0\0\1\0\0\0"sv},
        {"cursor", "\0\0\2\0\1\0\x10\x10\0\0\1\0\x20\0\x68\x04\0\0\x16\0\0\0"sv},
        {"pdf without its dash", "%PDF1.4"sv},
        {"gzip with a reserved flag", "\x1F\x8B\x08\x20\0\0\0\0\x02\x03"sv},
        {"gzip with a name and a reserved flag", "\x1F\x8B\x08\x88\0\0\0\0\x02\x03"sv},
        {"gzip with unknown extra flags", "\x1F\x8B\x08\x00\0\0\0\0\x01\x03"sv},
        {"gzip from an unknown system 14", "\x1F\x8B\x08\x00\0\0\0\0\x02\x0E"sv},
        {"gzip of another method", "\x1F\x8B\x07\x00\0\0\0\0\x02\x03"sv},
        {"rar 5", "Rar!\x1A\x07\x01\x00"sv},
        {"pst without its client magic",
         "!BDN\x01\x02\x03\x04"
         "AB"sv},
        {"sqlite without its terminating zero", "SQLite format 3."sv},
        {"dos program without a pe header", "MZ\x90\0\x03\0\0\0"sv},
        {"font without tables", "\0\1\0\0\0\0\0\x10\0\1\0\1"sv},
        {"font with a zero search range", "\0\1\0\0\0\1\0\0\0\1\0\1"sv},
        {"font whose directory outgrows the sector", "\0\1\0\0\xFF\xFF\0\x10\0\1\0\1"sv},
        {"font whose table lies in its directory",
         "\0\1\0\0\0\1\0\x10\0\0\0\0head\0\0\0\0\0\0\0\x1B\0\0\0\x36\0\1\0\0"sv},
        {"font whose table tag is no text",
         "\0\1\0\0\0\1\0\x10\0\0\0\0he\x01d\0\0\0\0\0\0\0\x1C\0\0\0\x36\0\1\0\0"sv},
        {"font whose second table lies in its directory",
         "\0\1\0\0\0\2\0\x20\0\1\0\0head\0\0\0\0\0\0\0\x2C\0\0\0\x36"
         "glyf\0\0\0\0\0\0\0\x04\0\0\0\x10"sv},
    };
    DiskBytes disk(16);
    CarveSetup setup(disk);
    for (const auto& miss : misses) {
        // Each header is copied into a zeroed full sector, so only the header's own bytes are
        // nonzero and the span is long enough for every recognizer.
        std::vector<std::uint8_t> sector(kSectorBytes);
        std::copy(miss.header.begin(), miss.header.end(), sector.begin());
        EXPECT_EQ(LookupFileType(sector, setup.context), FT_NONE) << miss.what;
    }
}

// A header copied into junk is no file: JPEG segments must lead to the
// scan, a ZIP entry's data to the archive's next record, a PDF version
// line to an object. The structure is followed into the next sectors.
TEST(Recognizers, AHeaderMustLeadIntoItsFormatsStructure) {
    // SOI FF D8, then an APP0 segment whose length 0x0010 counts its own two length bytes: 2 + 2 +
    // 16 = 20, so the next marker is expected at offset 20.
    const std::string_view app0 =
        "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"sv;
    // A ZIP entry "a.txt", stored, of 4 bytes, with its sizes in the header.
    const std::string_view storedEntry =
        "PK\x03\x04\x0A\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x04\x00\x00\x00\x04\x00\x00\x00\x05\x00\x00\x00"
        "a.txtdata"sv;
    // 480 fill bytes from offset 20 reach byte 500, where the scan marker follows; the case using
    // it expects such a long 0xFF run to be refused all the same.
    const std::string kFlash = std::string(480, '\xFF') + std::string(test::kJpegStartOfScan);
    // The stored entry is a 30-byte header with sizes 4 and 4 at offsets 18 and 22 and name length
    // 5 at 26, then a.txt and data, so the next record starts at 39; writing 0x200 into both sizes
    // moves it to 30 + 5 + 512 = 547, in the next sector. Likewise an APP1 length of 0x0200 at
    // offset 22 puts the scan marker at 534.
    const struct {
        const char* what;
        // Offsets past 511 fall into the following sector, which the structure checks go on to
        // read.
        std::vector<std::pair<std::size_t, std::string_view>> parts;  // at byte offsets
        FileTypeId expected;
    } cases[] = {
        {"JPEG segments up to the scan", {{0, app0}, {20, test::kJpegStartOfScan}}, FT_JPG},
        {"JPEG fill bytes before a marker",
         {{0, app0}, {20, "\xFF\xFF"sv}, {22, test::kJpegStartOfScan}},
         FT_JPG},
        {"JPEG segments that reach the scan in the next sector",
         {{0, app0}, {20, "\xFF\xE1\x02\x00"sv}, {534, test::kJpegStartOfScan}},
         FT_JPG},
        {"a JPEG header and zeros", {{0, app0}}, FT_NONE},
        {"a JPEG header and erased flash", {{0, app0}, {20, std::string_view(kFlash)}}, FT_NONE},
        {"JPEG headers back to back", {{0, app0}, {20, app0}}, FT_NONE},
        {"a JPEG segment running into a restart marker",
         {{0, app0}, {20, "\xFF\xD0\x00\x04"sv}},
         FT_NONE},
        {"a JPEG segment of length 1", {{0, app0}, {20, "\xFF\xDB\x00\x01"sv}}, FT_NONE},
        {"a JPEG segment leading into zeros in the next sector",
         {{0, app0}, {20, "\xFF\xE1\x02\x00"sv}},
         FT_NONE},
        {"a scan header too short for a component",
         {{0, app0}, {20, "\xFF\xDA\x00\x06"sv}},
         FT_NONE},
        {"a ZIP entry followed by the next entry",
         {{0, storedEntry}, {39, "PK\x03\x04"sv}},
         FT_ZIP},
        {"a ZIP entry followed by the central directory",
         {{0, storedEntry}, {39, "PK\x01\x02"sv}},
         FT_ZIP},
        {"a ZIP entry followed by junk", {{0, storedEntry}, {39, "PK\x09\x09"sv}}, FT_NONE},
        {"a ZIP entry whose data runs into the next sector's record",
         {{0, storedEntry}, {18, "\x00\x02\x00\x00\x00\x02\x00\x00"sv}, {547, "PK\x01\x02"sv}},
         FT_ZIP},
        {"a ZIP header of version 9.9",
         {{0, storedEntry}, {4, "\x63"sv}, {39, "PK\x03\x04"sv}},
         FT_NONE},
        {"a ZIP header of an unknown method",
         {{0, storedEntry}, {8, "\x07"sv}, {39, "PK\x03\x04"sv}},
         FT_NONE},
        {"a ZIP header with reserved flags",
         {{0, storedEntry}, {7, "\x80"sv}, {39, "PK\x03\x04"sv}},
         FT_NONE},
        {"a ZIP header of no name",
         {{0, storedEntry}, {26, "\x00"sv}, {34, "PK\x03\x04"sv}},
         FT_NONE},
        {"a ZIP name with a control character",
         {{0, storedEntry}, {31, "\x01"sv}, {39, "PK\x03\x04"sv}},
         FT_NONE},
        {"stored ZIP data whose sizes differ",
         {{0, storedEntry}, {22, "\x05"sv}, {39, "PK\x03\x04"sv}},
         FT_NONE},
        {"a PDF version line and an object",
         {{0, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj"sv}},
         FT_PDF},
        {"PDF 2.0", {{0, "%PDF-2.0\n1 0 obj"sv}}, FT_PDF},
        {"a PDF version line alone", {{0, "%PDF-1.4\n"sv}}, FT_NONE},
        {"PDF version lines back to back", {{0, "%PDF-1.4\n%PDF-1.4\n%PDF-1.4\n"sv}}, FT_NONE},
        {"PDF 1.9", {{0, "%PDF-1.9\n1 0 obj"sv}}, FT_NONE},
        {"PDF 3.0", {{0, "%PDF-3.0\n1 0 obj"sv}}, FT_NONE},
    };
    // Each case gets a fresh image and setup, so neither bytes nor context state carry over from
    // an earlier case.
    for (const auto& c : cases) {
        DiskBytes disk(8);
        // Every part is written relative to the start of sector 2, so the header is not at the
        // device's first sector.
        for (const auto& [offset, text] : c.parts) disk.Put(2, text, offset);
        CarveSetup setup(disk);
        // The recognizers follow structure from the context's sector, so it must be placed at 2
        // before the lookup.
        setup.StartFileAt(2);
        EXPECT_EQ(LookupFileType(disk.Sector(2), setup.context), c.expected) << c.what;
    }
}

TEST(Recognizers, ProgramsAreTakenOnlyWithTheExecutableImageBit) {
    DiskBytes disk(16);
    CarveSetup setup(disk);
    // PeSector takes the COFF characteristics word: 0x0002 is the executable-image flag, 0x2000
    // the DLL flag and 0x1000 the system flag, with 0x0100 set in every call here.
    EXPECT_EQ(LookupFileType(test::PeSector(0x0102), setup.context), FT_EXE);
    EXPECT_EQ(LookupFileType(test::PeSector(0x2102), setup.context), FT_DLL);
    EXPECT_EQ(LookupFileType(test::PeSector(0x1102), setup.context), FT_SYS);
    EXPECT_EQ(LookupFileType(test::PeSector(0x3102), setup.context), FT_SYS) << "driver bit first";
    // 0x2100 lacks 0x0002, so even with the DLL flag it is no image.
    EXPECT_EQ(LookupFileType(test::PeSector(0x2100), setup.context), FT_NONE)
        << "an object file, not an image";
    // The header must lie within the first 512 bytes with its fields.
    std::vector<std::uint8_t> late(kSectorBytes);
    std::copy_n(test::PeSector(0x0102).begin(), 2, late.begin());
    for (const std::uint32_t offset : {488u, 489u}) {
        // Offset 60 holds the PE header's position, and the characteristics word lies 22 bytes
        // past the signature, so the header needs offset + 24 bytes: 488 + 24 = 512 fits, while
        // 489 + 24 = 513 does not.
        platform::StoreLe32(&late[60], offset);
        // Clears what the previous pass wrote, so each pass holds only its own signature.
        std::fill(late.begin() + 64, late.end(), 0);
        std::memcpy(&late[offset], "PE\0\0", std::min<std::size_t>(4, kSectorBytes - offset));
        // At 489 the characteristics word would cross the sector end, so it is not written.
        if (offset + 24 <= kSectorBytes) platform::StoreLe16(&late[offset + 22], 0x0102);
        EXPECT_EQ(LookupFileType(late, setup.context), offset == 488 ? FT_EXE : FT_NONE) << offset;
    }
}

// A ZIP local file header (or central directory header) with a name, as a
// streaming writer makes it: the sizes follow the data.
std::vector<std::uint8_t> ZipHeader(std::string_view name, bool central = false) {
    // A local header is 30 bytes and a central one 46; the name length field lies at 26 and 28
    // respectively, and the name follows right after the fixed part.
    std::vector<std::uint8_t> header(central ? 46 : 30);
    std::memcpy(header.data(), central ? "PK\x01\x02" : "PK\x03\x04", 4);
    // Bit 3 of the general flags at offset 6 is set only in the local header.
    if (!central) platform::StoreLe16(&header[6], 0x0008);
    platform::StoreLe16(&header[central ? 28 : 26], static_cast<std::uint16_t>(name.size()));
    header.insert(header.end(), name.begin(), name.end());
    return header;
}

FileTypeId TypeOfZipAt(const DiskBytes& disk, std::uint64_t sector) {
    // A fresh setup per call keeps context state from an earlier lookup out of the answer.
    CarveSetup setup(disk);
    setup.StartFileAt(sector);
    return LookupFileType(disk.Sector(sector), setup.context);
}

TEST(Recognizers, OfficeDocumentsAreToldByTheirPartNames) {
    const struct {
        const char* what;
        std::string_view firstName;
        std::string_view laterName;
        FileTypeId expected;
    } cases[] = {
        {"a workbook part first", "xl/workbook.xml", "docProps/app.xml", FT_XLSX},
        {"word parts after the content types", "[Content_Types].xml", "word/document.xml", FT_DOCX},
        {"presentation parts", "[Content_Types].xml", "ppt/slides/slide1.xml", FT_PPTX},
        {"capital part names", "_rels/.rels", "XL/styles.xml", FT_XLSX},
        {"an OpenDocument text", "mimetype", "content.xml", FT_ZIP},
    };
    for (const auto& c : cases) {
        DiskBytes disk(64, 0x00);
        // The first header sits at sector 8 and the second in sector 11 at byte 200, so the type
        // is decided by names found past the first sector; the cases show part names are matched
        // without regard to case, and that mimetype with content.xml stays a plain ZIP.
        disk.Put(8, ZipHeader(c.firstName)).Put(11, ZipHeader(c.laterName), 200);
        EXPECT_EQ(TypeOfZipAt(disk, 8), c.expected) << c.what;
    }
}

TEST(Recognizers, TheNameScanReadsTwentySectorsAndStopsAtTheCentralDirectoryEnd) {
    DiskBytes disk(64, 0x00);
    disk.Put(0, ZipHeader("mimetype"));
    // Only the central directory names the document part.
    disk.Put(5, ZipHeader("word/document.xml", true), 100);
    // The local header names only mimetype, so DOCX can come only from the central directory
    // header in sector 5.
    EXPECT_EQ(TypeOfZipAt(disk, 0), FT_DOCX);
    // An end-of-central-directory signature at byte 50 comes before the central header at byte
    // 100; the scan stops there and no longer sees the document part.
    disk.Put(5, "PK\x05\x06"sv, 50);
    EXPECT_EQ(TypeOfZipAt(disk, 0), FT_ZIP) << "past the end of the central directory";

    DiskBytes far(64, 0x00);
    // Sector 19 is the twentieth counted from the file's first sector at 0; the header at byte 400
    // ends at 400 + 30 + 17 = 447, inside it.
    far.Put(0, ZipHeader("mimetype")).Put(19, ZipHeader("word/document.xml"), 400);
    EXPECT_EQ(TypeOfZipAt(far, 0), FT_DOCX) << "in the twentieth sector";
    // 112 zeros cover the 47-byte header in sector 19, and the same header moves to sector 20, one
    // past the scanned range.
    far.Put(19, std::vector<std::uint8_t>(112, 0), 400).Put(20, ZipHeader("word/document.xml"));
    EXPECT_EQ(TypeOfZipAt(far, 0), FT_ZIP) << "in the twenty-first";
}

TEST(Recognizers, TheNameScanFindsHeadersAcrossItsReadsAndNearTheDeviceEnd) {
    // A header whose signature straddles the fourth and fifth sectors.
    DiskBytes disk(64, 0x00);
    disk.Put(0, ZipHeader("mimetype"));
    const std::vector<std::uint8_t> header = ZipHeader("ppt/presentation.xml");
    // Placed at byte 510 of sector 3, the header puts PK in sector 3 and the rest of its signature
    // in sector 4, so the scan must join its reads.
    disk.Put(3, header, kSectorBytes - 2);
    EXPECT_EQ(TypeOfZipAt(disk, 0), FT_PPTX);

    // Two sectors before the end of the device.
    DiskBytes end(10, 0x00);
    // The file starts at sector 8 of 10, so the scan has only two sectors left and must not fail
    // at the device end.
    end.Put(8, ZipHeader("mimetype")).Put(9, ZipHeader("xl/workbook.xml"));
    EXPECT_EQ(TypeOfZipAt(end, 8), FT_XLSX);

    // The content types part named one byte in, with no header before it.
    DiskBytes shifted(64, 0x00);
    // The name lies at byte 31 of sector 0 with no header before it, and a full header for
    // word/document.xml sits in sector 2; together they are taken as DOCX.
    shifted.Put(0, "[Content_Types].xml"sv, 31).Put(2, ZipHeader("word/document.xml"));
    EXPECT_EQ(TypeOfZipAt(shifted, 0), FT_DOCX);
    // Overwriting PK in sector 2 leaves no header at all, and the bare name alone gives FT_NONE.
    shifted.Put(2, "XX"sv);
    EXPECT_EQ(TypeOfZipAt(shifted, 0), FT_NONE) << "no part names, and no ZIP header";
}

TEST(Recognizers, ANameRunningPastTheScannedBytesIsNotRead) {
    // The last header of the device, its name cut off after "wo".
    DiskBytes disk(4, 0x00);
    disk.Put(0, ZipHeader("mimetype"));
    const std::vector<std::uint8_t> header = ZipHeader("word/document.xml");
    // The last 32 bytes of the device hold the 30-byte header and only two of the 17 name bytes
    // its length field gives; the name is not matched, so the file stays a plain ZIP.
    disk.Put(3, std::span(header).first(32), kSectorBytes - 32);
    EXPECT_EQ(TypeOfZipAt(disk, 0), FT_ZIP);
}

TEST(Recognizers, IconImagesMustFollowTheDirectoryBackToBack) {
    DiskBytes disk(16);
    CarveSetup setup(disk);
    // The directory starts at byte 6 with 16-byte entries, so the second entry begins at 22 and
    // its image offset field at 22 + 12.
    std::vector<std::uint8_t> icon = test::SampleNamed("ico").sector;
    ASSERT_EQ(LookupFileType(icon, setup.context), FT_ICO);
    auto gap = icon;
    gap[22 + 12] += 1;  // the second image starts one byte late
    EXPECT_EQ(LookupFileType(gap, setup.context), FT_NONE);
    auto reserved = icon;
    // Byte 3 of the first entry is its reserved byte.
    reserved[6 + 3] = 1;
    EXPECT_EQ(LookupFileType(reserved, setup.context), FT_NONE);
    auto tooMany = icon;
    // 6 + 40 * 16 = 646 bytes of directory, more than the 512 of a sector.
    tooMany[4] = 40;  // a directory of 646 bytes cannot fit in the sector
    EXPECT_EQ(LookupFileType(tooMany, setup.context), FT_NONE);
}

TEST(Recognizers, TimeCodedStreamsWithATimeCodeAreRefusedWhileOneIsWalked) {
    DiskBytes disk(16);
    CarveSetup setup(disk);
    std::vector<std::uint8_t> recordingStart(kSectorBytes);
    // A transport packet from byte 4, after a 4-byte prefix left zero; its sync byte 0x47 begins
    // the packet.
    const std::string_view pat("\x47\x40\x00\x10\x00\x00\xB0\x11\x00\x00\xC1\x00", 12);
    std::copy(pat.begin(), pat.end(), recordingStart.begin() + 4);
    std::vector<std::uint8_t> continued = recordingStart;
    // A nonzero prefix byte; with all zeros the prefix holds no time code.
    continued[1] = 0x3A;  // a time code
    // While a walk is active, only the zero prefix is taken as a new recording; once the flag
    // clears, the sector with a time code is accepted too.
    setup.context.mtsWalkActive = true;
    EXPECT_EQ(LookupFileType(recordingStart, setup.context), FT_MTS);
    EXPECT_EQ(LookupFileType(continued, setup.context), FT_NONE);
    setup.context.mtsWalkActive = false;
    EXPECT_EQ(LookupFileType(continued, setup.context), FT_MTS);
}

// A transport stream of whole packets from sector `first` on, for `packets`
// packets; the bytes after it stay as they were.
void PutStream(DiskBytes& disk, std::uint64_t first, std::size_t packets) {
    // Every packet gets the sync byte and a nonzero byte 1, and the 0x5A filler keeps bytes 2 and
    // 3 nonzero as well.
    std::vector<std::uint8_t> stream(packets * kTsPacketBytes, 0x5A);
    for (std::size_t packet = 0; packet < packets; ++packet) {
        stream[packet * kTsPacketBytes] = kTsSyncByte;
        stream[packet * kTsPacketBytes + 1] = 0x01;
    }
    disk.Put(first, stream);
}

TEST(Recognizers, TransportStreamsNeedTwentyTwoPacketsInARow) {
    DiskBytes disk(64);
    // 22 packets fill 22 * 188 = 4136 bytes from sector 4 into sector 12; 21 packets from sector
    // 20 stop at 3948 bytes.
    PutStream(disk, 4, 22);
    PutStream(disk, 20, 21);
    CarveSetup setup(disk);
    setup.StartFileAt(4);
    EXPECT_EQ(LookupFileType(disk.Sector(4), setup.context), FT_TS);
    setup.StartFileAt(20);
    EXPECT_EQ(LookupFileType(disk.Sector(20), setup.context), FT_NONE) << "21 packets";
    // The following packets are read from the context's sector on, not from the span, so with the
    // context at 63, the last sector, sector 4's bytes are refused for want of room.
    setup.StartFileAt(63);
    EXPECT_EQ(LookupFileType(disk.Sector(4), setup.context), FT_NONE) << "4 KiB past the end";
    std::vector<std::uint8_t> nullPacket(disk.Sector(4).begin(), disk.Sector(4).end());
    // Only the first packet is changed; the rest still follow on the disk.
    nullPacket[1] = nullPacket[2] = nullPacket[3] = 0;
    setup.StartFileAt(4);
    EXPECT_EQ(LookupFileType(nullPacket, setup.context), FT_NONE) << "bytes 1-3 all zero";
}

TEST(Recognizers, WhileStreamsAreWalkedContinuationsAndKnownRangesAreNoNewStream) {
    DiskBytes disk(128);
    // Sector 47 of a stream begins with a packet (47 * 512 = 128 * 188).
    PutStream(disk, 0, 200);
    // The first stream of 200 packets, 37600 bytes, ends in sector 73, so the sector before 100
    // holds no packets and sector 100 opens a new stream.
    PutStream(disk, 100, 22);
    CarveSetup setup(disk);
    setup.context.tsWalkActive = true;
    // Sector 47 lies inside the first stream; with the walk active it counts as part of that
    // stream.
    setup.StartFileAt(47);
    EXPECT_EQ(LookupFileType(disk.Sector(47), setup.context), FT_NONE)
        << "the sector before holds packet starts at its end";
    setup.context.tsWalkActive = false;
    EXPECT_EQ(LookupFileType(disk.Sector(47), setup.context), FT_TS);

    setup.context.tsWalkActive = true;
    setup.StartFileAt(100);
    EXPECT_EQ(LookupFileType(disk.Sector(100), setup.context), FT_TS);
    // The known range 90 to 110 covers sector 100, so the same sector is now refused.
    setup.context.tsRanges.Append(90, 110);
    EXPECT_EQ(LookupFileType(disk.Sector(100), setup.context), FT_NONE) << "inside a known stream";
}

TEST(Recognizers, RandomSectorsAreRarelyAnything) {
    DiskBytes disk(16);
    CarveSetup setup(disk);
    int hits = 0;
    // 2000 fixed seeds; the test expects no false hit on any of them.
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        if (LookupFileType(korvane::test::RandomBytes(kSectorBytes, seed), setup.context) !=
            FT_NONE) {
            ++hits;
        }
    }
    EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace korvane::signatures
