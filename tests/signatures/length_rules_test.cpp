// Each format's length rule on small disks built byte by byte: where the
// file ends, and what a boundary, a footer and the walk's limits make of it.
#include <gtest/gtest.h>

#include "signatures/font_formats.h"
#include "signatures/image_formats.h"
#include "signatures/sector_examination.h"
#include "signatures/signatures_test_support.h"
#include "signatures/transport_stream.h"

namespace korvane::signatures {
namespace {

using namespace std::string_view_literals;
using test::CarveSetup;
using test::DiskBytes;
using test::kSectorBytes;
using test::SampleNamed;

// Laid at a sector's start, it stands for the next file, and most tests below put it where the
// measuring walk must stop.
constexpr std::string_view kGifHeader = "GIF89a";
using test::kJfifHeader;

// Carves the file starting at a sector of the disk; fails the test when no
// file is found there.
CarvedFile Carve(const DiskBytes& disk, std::uint64_t sector) {
    // Each call builds a fresh setup, so state kept in the context, such as the transport stream
    // ranges, does not carry over from one Carve to the next.
    CarveSetup setup(disk);
    CarvedFile found;
    EXPECT_EQ(CarveSector(setup.context, disk.Sector(sector), sector, found), 0);
    return found;
}

std::uint64_t LengthAt(const DiskBytes& disk, std::uint64_t sector) {
    return Carve(disk, sector).length;
}

// A picture whose scan breaks off at once, with a second start of image
// inside it: its segments cannot be followed, and the walk measures it.
DiskBytes& PutBrokenJpeg(DiskBytes& disk, std::uint64_t sector) {
    return disk.Put(sector, kJfifHeader).Put(sector, "\xFF\xD8"sv, kJfifHeader.size());
}

TEST(JpegLength, AnEndMarkerClosingTheFirstSectorEndsTheFile) {
    DiskBytes disk(16, 0x00);
    disk.Put(3, kJfifHeader).Put(3, "\xFF\xD9"sv, 300);
    const CarvedFile found = Carve(disk, 3);
    // The marker lies 300 bytes in, so the file is 300 + 2 = 302 bytes, all within the first
    // sector, and only that one sector is skipped.
    EXPECT_EQ(found.length, 302u);
    EXPECT_EQ(found.skipSectors, 1u);
}

TEST(JpegLength, OnlyTheFirstMarkerOfTheFirstSectorIsTried) {
    DiskBytes disk(16, 0x11);
    // The marker at 300 is followed by 0x11 data. The one at 400 is followed by zeros to the
    // sector's end (402 + 110 = 512), which would close the file, yet the walk is expected to run
    // on to the GIF at sector 6.
    PutBrokenJpeg(disk, 0)
        .Put(0, "\xFF\xD9\x11"sv, 300)
        .Put(0, std::string(110, '\0'), 402)
        .Put(0, "\xFF\xD9"sv, 400)
        .Put(6, kGifHeader);
    EXPECT_EQ(LengthAt(disk, 0), 6u * kSectorBytes) << "the walk runs to the GIF";
}

TEST(JpegLength, AMarkerInTheThirdChunkEndsTheFileUnlessABoundaryComesFirst) {
    DiskBytes disk(400, 0x22);
    PutBrokenJpeg(disk, 0).Put(260, "\xFF\xD9"sv, 100).Put(260, std::string(410, '\0'), 102);
    disk.Put(300, kGifHeader);
    // With 64 KiB chunks after the first sector, the chunks cover sectors 1 to 128, 129 to 256 and
    // 257 onward. The marker closes sector 260's data at 102 bytes, and the GIF at 300 lies after
    // it.
    EXPECT_EQ(LengthAt(disk, 0), 260u * kSectorBytes + 102);
    disk.Put(200, kGifHeader);
    // A GIF at 200 falls in the second chunk, so the walk stops there and the marker at sector 260
    // is not reached.
    EXPECT_EQ(LengthAt(disk, 0), 200u * kSectorBytes);
}

TEST(JpegLength, ALaterCandidateReplacesAnEarlierOne) {
    DiskBytes disk(400, 0x22);
    PutBrokenJpeg(disk, 0);
    disk.Put(10, "\xFF\xD9"sv, 510);   // closes sector 10, in the first chunk
    disk.Put(140, "\xFF\xD9"sv, 510);  // closes sector 140, in the second
    disk.Put(150, kGifHeader);
    // The marker at 140 * 512 + 510 ends at 141 * 512. The earlier candidate of 11 sectors is
    // dropped, and the GIF at 150 lies beyond the new end.
    EXPECT_EQ(LengthAt(disk, 0), 141u * kSectorBytes);
}

TEST(JpegLength, TheEndMarkerOfTheNextPictureDoesNotReplaceThisOnesCandidate) {
    DiskBytes disk(400, 0x22);
    PutBrokenJpeg(disk, 0);
    disk.Put(10, "\xFF\xD9"sv, 510);  // closes sector 10, in the first chunk
    disk.Put(140, kJfifHeader);       // the next picture, in the second chunk
    disk.Put(141, "\xFF\xD9"sv, 510);
    // From sector 0, the walk stops at the picture at 140 and keeps the sector 10 candidate,
    // giving 11 sectors. From 140, the marker closing sector 141 gives 2 sectors.
    EXPECT_EQ(LengthAt(disk, 0), 11u * kSectorBytes);
    EXPECT_EQ(LengthAt(disk, 140), 2u * kSectorBytes);
}

TEST(GifLength, ATrailerFollowedByDataIsNotTheEnd) {
    DiskBytes disk(16, 0x55);
    disk.Put(0, kGifHeader).Put(0, "\x00\x3B"sv, 100).Put(0, "\x00\x3B"sv, 300);
    disk.Put(0, std::string(210, '\0'), 302);
    // The trailer at 100 is followed by 0x55 bytes and passed over. The one at 300 is followed by
    // zeros to the sector's end (302 + 210 = 512), so the file ends after its two bytes.
    EXPECT_EQ(LengthAt(disk, 0), 302u);
}

TEST(PngLength, AFooterEndsTheFileEvenPastABoundaryInItsChunk) {
    DiskBytes disk(300, 0x44);
    disk.Put(0, "\x89PNG\r\n\x1A\n"sv);
    disk.Put(129, kGifHeader);
    // The GIF at 129 opens the second chunk, and the eight footer bytes at 130 lie in that same
    // chunk, so the file ends at 50 + 8 = 58 bytes into sector 130, past the boundary.
    disk.Put(130, "IEND\xAE\x42\x60\x82"sv, 50).Put(130, std::string(454, '\0'), 58);
    EXPECT_EQ(LengthAt(disk, 0), 130u * kSectorBytes + 58);
}

TEST(MpegLength, OtherMpegSectorsAreNoBoundaryAndTheEndCodeEndsTheFile) {
    DiskBytes disk(40, 0x66);
    const std::vector<std::uint8_t> pack = test::SampleHeader("mpeg program stream", 32);
    // The second pack header at sector 3 does not end the walk. The end code filling sector 6's
    // last four bytes (508 + 4 = 512) gives 7 sectors.
    disk.Put(0, pack).Put(3, pack);
    disk.Put(6, "\x00\x00\x01\xB9"sv, 508);
    disk.Put(20, kGifHeader);
    EXPECT_EQ(LengthAt(disk, 0), 7u * kSectorBytes);
    // A video stream ends with its own end code; the program end is data.
    DiskBytes video(40, 0x66);
    video.Put(0, test::SampleHeader("mpeg video stream", 32));
    // The video stream passes over the program end code at sector 6 and ends at its own end code
    // closing sector 9, giving 10 sectors.
    video.Put(6, "\x00\x00\x01\xB9"sv, 508).Put(9, "\x00\x00\x01\xB7"sv, 508);
    video.Put(20, kGifHeader);
    EXPECT_EQ(LengthAt(video, 0), 10u * kSectorBytes);
}

TEST(Mp3Length, ATrailingTagEndsTheFileWhenItFitsBeforeTheBoundary) {
    DiskBytes disk(40, 0x33);
    disk.Put(0, test::SampleHeader("mp3", 10)).Put(10, kJfifHeader);
    disk.Put(8, "TAG"sv, 24);  // 1,000 bytes before sector 10
    // The tag starts at 8 * 512 + 24 = 4120, and 4120 + 128 = 4248 fits before the JPEG at 5120,
    // so the file ends after the 128-byte tag.
    EXPECT_EQ(LengthAt(disk, 0), 10u * kSectorBytes - 1000 + 128);

    DiskBytes late(40, 0x33);
    late.Put(0, test::SampleHeader("mp3", 10)).Put(10, kJfifHeader);
    // Here the tag starts at 9 * 512 + 412 = 5020, and 5020 + 128 = 5148 passes the boundary at
    // 5120, so the file ends at the boundary instead.
    late.Put(9, "TAG"sv, kSectorBytes - 100);
    EXPECT_EQ(LengthAt(late, 0), 10u * kSectorBytes);
}

// The MIDI files below have a first track longer than the cap, as damaged
// chunks look: their tracks are counted by the walk.
TEST(MidiLength, ASingleTrackInTheFirstSectorLeavesTheWalkToMeasure) {
    DiskBytes disk(40, 0x00);
    // Fill covers sectors 1 to 6 with filler, so only the GIF at 7 stops the walk, giving 7 * 512.
    disk.Put(0, "MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\x7F\xFF\xFF\xFF"sv).Fill(1, 6, 0x77);
    disk.Put(7, kGifHeader);
    EXPECT_EQ(LengthAt(disk, 0), 7u * kSectorBytes);
}

TEST(MidiLength, TheTracksOfTheNextFileDoNotCutThisOneShort) {
    DiskBytes disk(40, 0x00);
    disk.Put(0, "MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\x7F\xFF\xFF\xFF"sv);
    disk.Put(2, "MThd\0\0\0\6\0\1\0\2\1\xE0MTrk\0\0\0\x10"sv);
    disk.Put(2, "MTrk\0\0\0\x10"sv, 38);
    // The second file's header at sector 2 ends the first file there. Its own tracks, at 14 and 14
    // + 8 + 16 = 38 bytes into sector 2, are not added to the first file's length.
    EXPECT_EQ(LengthAt(disk, 0), 2u * kSectorBytes);
}

TEST(MidiLength, TracksCountedAfterTheFirstSectorEndTheFileByTheirTotal) {
    // The header announces one track; the one counted is the "MTrk" at
    // sector 2: 14 + 8 + 100 bytes.
    DiskBytes disk(40, 0x00);
    disk.Put(0, "MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\x7F\xFF\xFF\xFF"sv);
    disk.Put(2, "MTrk\0\0\0\x64"sv);
    disk.Put(30, kGifHeader);
    EXPECT_EQ(LengthAt(disk, 0), 122u);
}

TEST(ApeLength, ATagWithHeaderAndFooterEndsInsideItsChunk) {
    DiskBytes disk(300, 0x00);
    disk.Put(0, "MAC \x96\x0F"sv).Fill(1, 299, 0x12);
    disk.Put(3, "APETAGEX\xD0\x07"sv, 10).Put(3, "APETAGEX\xD0\x07"sv, 200);
    // The second "APETAGEX" at 200 closes the tag, and the file ends 32 bytes after its start: 3 *
    // 512 + 200 + 32.
    EXPECT_EQ(LengthAt(disk, 0), 3u * kSectorBytes + 200 + 32);

    DiskBytes loneFooter(300, 0x12);
    loneFooter.Put(0, "MAC \x96\x0F"sv).Put(3, "APETAGEX\xD0\x07"sv, 10);
    // A single "APETAGEX" is not used as the end, and the walk takes the first sector plus one 64
    // KiB chunk: 1 + 128 = 129 sectors.
    EXPECT_EQ(LengthAt(loneFooter, 0), 129u * kSectorBytes) << "to the end of the first chunk";
}

TEST(Mp4Length, TheEncoderTextAndItsNameEndTheFile) {
    DiskBytes disk(40, 0x01);
    disk.Put(0, test::SampleHeader("mp4", 32));
    disk.Put(2, "freeIsoMedia File Produced by Korvane\0"sv, 40);
    // The file ends after the text's last character, before its terminating zero: 37 characters
    // from offset 40 in sector 2.
    EXPECT_EQ(LengthAt(disk, 0), 2u * kSectorBytes + 40 + 37);
}

TEST(RealMediaLength, TheIndexHeaderEndsTheFile) {
    DiskBytes disk(40, 0x01);
    disk.Put(0, ".RMF\0\0\0\x12"sv);
    disk.Put(4, "INDX\x00\x00\x00\x14\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00"sv, 16);
    // The file ends at the end of the 20-byte index header that starts 16 bytes into sector 4: 16
    // + 20 = 36.
    EXPECT_EQ(LengthAt(disk, 0), 4u * kSectorBytes + 36);
}

// An ASF header with its file properties object right after the 30-byte
// header object.
DiskBytes AsfDisk(std::uint64_t fileSize, std::uint32_t flags) {
    DiskBytes disk(8, 0x00);
    disk.Put(0, test::SampleHeader("asf", 30));
    disk.Put(0, "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65"sv, 30);
    std::uint8_t field[8];
    platform::StoreLe64(field, fileSize);
    // Offsets count from the file properties object at 30. Its file size is 40 bytes in and its
    // flags 88 bytes in, both little-endian.
    disk.Put(0, std::span(field, 8), 30 + 40);
    platform::StoreLe32(field, flags);
    disk.Put(0, std::span(field, 4), 30 + 88);
    return disk;
}

TEST(HeaderLengths, ComeFromTheFilesOwnHeaders) {
    EXPECT_EQ(LengthAt(AsfDisk(0x1234567, 0), 0), 0x1234567u);
    // With flags 1, the header's size is not used and the file gets one sector.
    EXPECT_EQ(LengthAt(AsfDisk(0x1234567, 1), 0), kSectorBytes) << "broadcast flag";
    // Flags 2 keep the size in use, and 0x7FFFFFFFFF bytes is cut to 256 MiB.
    EXPECT_EQ(LengthAt(AsfDisk(0x7FFFFFFFFF, 2), 0), 256u << 20) << "capped";

    DiskBytes swf(8), compressedSwf(8), bmp(8), hugeBmp(8), icon(16);
    swf.Put(0, SampleNamed("swf").sector);
    compressedSwf.Put(0, SampleNamed("compressed swf").sector);
    bmp.Put(0, SampleNamed("bmp").sector);
    // Offset 2 holds the bitmap's size, little-endian. The value 0x7FFFFFFF here exceeds the 128
    // MiB the length is cut to.
    hugeBmp.Put(0, SampleNamed("bmp").sector).Put(0, "\xFF\xFF\xFF\x7F"sv, 2);
    icon.Put(0, SampleNamed("ico").sector);
    EXPECT_EQ(LengthAt(swf, 0), 4096u);
    // The compressed sample gets one sector, not a length read from its header.
    EXPECT_EQ(LengthAt(compressedSwf, 0), kSectorBytes);
    EXPECT_EQ(LengthAt(bmp, 0), 0x436u);
    EXPECT_EQ(LengthAt(hugeBmp, 0), 128u << 20);
    EXPECT_EQ(LengthAt(icon, 0), 1166u + 4264);
}

TEST(HeaderLengths, ARiffSizeIsTakenAsClaimedAndOnlyTheHeaderIsSkipped) {
    DiskBytes wav(8);
    wav.Put(0, SampleNamed("wav").sector).Put(0, "\x00\xE1\xF5\x05"sv, 4);  // 100,000,000
    const CarvedFile claimed = Carve(wav, 0);
    // The RIFF size counts the bytes after the 8-byte chunk header: 100,000,000 + 8.
    EXPECT_EQ(claimed.length, 100'000'008u);
    // Only the sector holding the header is skipped, although the claimed length spans far more.
    EXPECT_EQ(claimed.skipSectors, 1u);

    DiskBytes jpeg(8, 0x00);
    jpeg.Put(0, kJfifHeader).Put(2, "\xFF\xD9"sv, 10);
    const CarvedFile whole = Carve(jpeg, 0);
    EXPECT_EQ(whole.length, 2u * kSectorBytes + 12);
    // A JPEG measured to its marker is skipped whole: 2 * 512 + 12 bytes span sectors 0 to 2.
    EXPECT_EQ(whole.skipSectors, 3u);
}

TEST(IconLength, ADirectoryLongerThanTheFirstSectorIsReadFromTheFile) {
    // 100 images of 10 bytes each behind a directory of 1,606 bytes.
    std::vector<std::uint8_t> directory(6 + 16 * 100);
    // Offset 2 is the resource type and offset 4 the image count, both little-endian 16-bit
    // fields.
    directory[2] = 1;
    directory[4] = 100;
    for (std::uint32_t i = 0; i < 100; ++i) {
        platform::StoreLe32(&directory[6 + 16 * i + 8], 10);
        // Each 16-byte entry holds the image's size at +8 and its offset at +12. The last image
        // starts at 1606 + 990 and ends at 2606.
        platform::StoreLe32(&directory[6 + 16 * i + 12], 1606 + 10 * i);
    }
    DiskBytes disk(16);
    disk.Put(4, directory);
    CarveSetup setup(disk);
    setup.StartFileAt(4);
    // IconLength is called directly, so the setup first marks sector 4 as the file's start.
    EXPECT_EQ(IconLength(disk.Sector(4), setup.context), 1606u + 1000);

    DiskBytes tooShort(5);
    tooShort.Put(3, std::span(directory).first(2 * kSectorBytes));
    CarveSetup shortSetup(tooShort);
    shortSetup.StartFileAt(3);
    // The 1,606-byte directory needs four sectors, but the five-sector disk holds only 1,024 bytes
    // of it from sector 3, so the icon gets one sector.
    EXPECT_EQ(IconLength(tooShort.Sector(3), shortSetup.context), kSectorBytes)
        << "the device ends before the directory does";
}

// 200 packets from sector 10 (37,600 bytes), then other data, then a GIF.
DiskBytes StreamDisk() {
    DiskBytes disk(200, 0x5A);
    // Sectors 0 to 9 are zeroed. From sector 10, each packet starts with 0x47 at a multiple of
    // kTsPacketBytes, and after the last packet only 0x5A filler follows.
    disk.Fill(0, 10, 0x00);
    for (std::size_t packet = 0; packet < 200; ++packet) {
        disk.Put(10, "\x47\x01\x00\x10"sv, packet * kTsPacketBytes);
    }
    disk.Put(130, kGifHeader);
    return disk;
}

TEST(TransportStreamLength, EndsAtTheFirstPacketStartWithoutSyncAndRecordsItsRange) {
    const DiskBytes disk = StreamDisk();
    CarveSetup setup(disk);
    CarvedFile found;
    ASSERT_EQ(CarveSector(setup.context, disk.Sector(10), 10, found), 0);
    EXPECT_EQ(found.row->typeId, FT_TS);
    // 200 packets of 188 bytes make 37,600 bytes, which span ceil(37600 / 512) = 74 sectors.
    EXPECT_EQ(found.length, 37600u);
    EXPECT_EQ(found.skipSectors, 74u);
    EXPECT_TRUE(setup.context.tsWalkActive);
    EXPECT_FALSE(setup.context.tsRanges.Contains(9));
    // The recorded range covers exactly the skipped sectors, 10 to 10 + 74 - 1 = 83.
    EXPECT_TRUE(setup.context.tsRanges.Contains(10));
    EXPECT_TRUE(setup.context.tsRanges.Contains(83));
    EXPECT_FALSE(setup.context.tsRanges.Contains(84));
}

TEST(TransportStreamLength, AStreamExaminedAgainInsideItsRangeIsNoNewFile) {
    const DiskBytes disk = StreamDisk();
    CarveSetup setup(disk);
    CarvedFile found;
    ASSERT_EQ(CarveSector(setup.context, disk.Sector(10), 10, found), 0);
    // The setup keeps the range from the first carve, so the second is refused. Clearing the range
    // lets the stream be carved again.
    EXPECT_EQ(CarveSector(setup.context, disk.Sector(10), 10, found),
              platform::kErrorInvalidParameter);
    setup.context.tsRanges.Clear();
    EXPECT_EQ(CarveSector(setup.context, disk.Sector(10), 10, found), 0);
}

constexpr std::string_view kEndOfCentralDirectory = "PK\x05\x06"sv;

// A ZIP archive's first sector: a local header of a plain entry whose
// sizes follow its data.
DiskBytes& PutZipStart(DiskBytes& disk, std::uint64_t sector) {
    return disk.Put(sector,
                    "PK\x03\x04\x0A\0\x08\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
                    "\x05\0\0\0notes"sv);
}

TEST(ZipLength, TheLastEndOfCentralDirectoryOfAChunkEndsTheArchive) {
    DiskBytes disk(400, 0x31);
    PutZipStart(disk, 0);
    // A stored archive inside this one ends before the outer one does.
    disk.Put(3, kEndOfCentralDirectory, 100).Put(5, kEndOfCentralDirectory, 7);
    // The inner archive's end record at sector 3 is passed over for the last one in the chunk, at
    // sector 5, and its 22 bytes end the archive.
    EXPECT_EQ(LengthAt(disk, 0), 5u * kSectorBytes + 7 + 22);

    DiskBytes later(400, 0x31);
    PutZipStart(later, 0).Put(200, kEndOfCentralDirectory, 40);
    EXPECT_EQ(LengthAt(later, 0), 200u * kSectorBytes + 40 + 22) << "in the second chunk";
}

TEST(ZipLength, AnEntryStartingASectorEndsTheWalkUnlessTheDirectoryEndFollowsInItsChunk) {
    DiskBytes disk(400, 0x31);
    PutZipStart(disk, 0);
    PutZipStart(disk, 4);  // an entry that happens to begin a sector
    disk.Put(6, kEndOfCentralDirectory, 300);
    // The end record at sector 6 lies in the same chunk as the entry at sector 4, so the walk goes
    // on past the entry: 6 * 512 + 300 + 22.
    EXPECT_EQ(LengthAt(disk, 0), 6u * kSectorBytes + 322);

    disk.Put(6, "XXXX"sv, 300).Put(150, kEndOfCentralDirectory, 0);
    // With the record moved to sector 150, in the second chunk, the entry at sector 4 ends the
    // walk.
    EXPECT_EQ(LengthAt(disk, 0), 4u * kSectorBytes) << "the directory end lies in a later chunk";
}

TEST(ZipLength, TheNextArchiveInTheSameChunkIsNotSwallowed) {
    DiskBytes disk(400, 0x31);
    PutZipStart(disk, 0).Put(2, kEndOfCentralDirectory, 100);
    PutZipStart(disk, 4).Put(7, kEndOfCentralDirectory, 200);
    const CarvedFile first = Carve(disk, 0);
    // The record at sector 2 ends the first archive 100 + 22 bytes in, before the second archive
    // at 4, and sectors 0 to 2 are skipped.
    EXPECT_EQ(first.length, 2u * kSectorBytes + 122);
    EXPECT_EQ(first.skipSectors, 3u) << "the sweep reaches the next archive";
    EXPECT_EQ(LengthAt(disk, 4), 3u * kSectorBytes + 222);
}

TEST(PdfLength, TheLastRevisionOfAChunkEndsTheFile) {
    DiskBytes disk(400, 0x20);
    disk.Put(0, "%PDF-1.4\n1 0 obj"sv);
    disk.Put(2, "trailer\n<<>>\n%%EOF\n"sv, 10).Put(4, "trailer\n<<>>\n%%EOF\n"sv, 60);
    // Of the two trailers, the later one ends the file, after all 19 bytes of its text including
    // the final line end.
    EXPECT_EQ(LengthAt(disk, 0), 4u * kSectorBytes + 60 + 19);

    DiskBytes trailerOnly(400, 0x20);
    trailerOnly.Put(0, "%PDF-1.4\n1 0 obj"sv).Put(3, "trailer\n<<>>"sv, 10);
    // Without "%%EOF", the file ends right after the word "trailer": 10 + 7 = 17 bytes into sector
    // 3.
    EXPECT_EQ(LengthAt(trailerOnly, 0), 3u * kSectorBytes + 17);

    // A second document in the chunk keeps its own end.
    DiskBytes two(400, 0x20);
    two.Put(0, "%PDF-1.4\n1 0 obj"sv).Put(2, "%%EOF\n"sv, 10);
    two.Put(5, "%PDF-1.5\n1 0 obj"sv).Put(9, "%%EOF\n"sv, 10);
    // Each document ends after its own "%%EOF\n", 10 + 6 = 16 bytes into its sector. The first
    // does not reach on to the second's marker at sector 9.
    EXPECT_EQ(LengthAt(two, 0), 2u * kSectorBytes + 16);
    EXPECT_EQ(LengthAt(two, 5), 4u * kSectorBytes + 16);
}

TEST(ArchiveLengths, SevenZipAndRarEndAtTheirFooters) {
    DiskBytes sevenZip(400, 0x41);
    sevenZip.Put(0, test::SampleHeader("7z", 32));
    sevenZip.Put(3, "\x00\x07\x0B\x01\x00\x01\x23\x03\x01\x01\x05\x5D"sv, 100);
    // The expected end lies 27 bytes past the start of the footer bytes at offset 100 in sector 3.
    EXPECT_EQ(LengthAt(sevenZip, 0), 3u * kSectorBytes + 127);

    // An end block followed by data is no end; one that ends its sector's
    // data is.
    DiskBytes rar(400, 0x41);
    rar.Put(0, test::SampleHeader("rar", 32));
    rar.Put(2, "\xC4\x3D\x7B\x00\x40\x07\x00"sv, 20);
    rar.Put(6, "\xC4\x3D\x7B\x00\x40\x07\x00"sv, 20).Put(6, std::string(485, '\0'), 27);
    // The end block at sector 2 is followed by 0x41 data and passed over. The one at sector 6 is
    // followed by zeros to the sector's end (27 + 485 = 512), so its seven bytes end the file.
    EXPECT_EQ(LengthAt(rar, 0), 6u * kSectorBytes + 27);
}

TEST(ArchiveLengths, PlainWalksEndAtTheNextFileOrProgram) {
    for (const char* sample : {"gzip with a name", "sqlite", "dbx", "pst"}) {
        DiskBytes disk(400, 0x41);
        disk.Put(0, SampleNamed(sample).sector).Put(12, test::PeSector(0x2102));
        // The value given to PeSector decides whether the sector counts as a program: 0x2102 stops
        // the walk at sector 12, while 0x2100 lets it run to the GIF at 30.
        EXPECT_EQ(LengthAt(disk, 0), 12u * kSectorBytes) << sample << " up to a library";
        // An object file is no program: it does not end the walk.
        disk.Put(12, test::PeSector(0x2100)).Put(30, kGifHeader);
        EXPECT_EQ(LengthAt(disk, 0), 30u * kSectorBytes) << sample;
    }
}

TEST(ArchiveLengths, ProgramsAndGhostImagesMakeNoFile) {
    for (const char* sample : {"exe", "dll", "sys", "gho"}) {
        DiskBytes disk(8);
        disk.Put(0, SampleNamed(sample).sector);
        CarveSetup setup(disk);
        CarvedFile found;
        EXPECT_EQ(CarveSector(setup.context, disk.Sector(0), 0, found),
                  platform::kErrorInvalidParameter)
            << sample;
    }
}

TEST(SqliteLength, PageSizeTimesPageCountWhenTheHeaderKeptTheCount) {
    // Builds the four big-endian bytes that the header fields below hold.
    const auto be32 = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    // The page size at 16 is big-endian, with 1 standing for 65,536. The page count at 28 is used
    // only when the counter at 24 equals the field at 92. Otherwise, or with zero pages or a size
    // that is no power of two, the walk runs to the GIF at sector 30.
    const struct {
        std::string_view pageSize;
        std::uint32_t pages, changes, countValidFor;
        std::uint64_t length;
    } cases[] = {
        {"\x10\x00"sv, 3, 7, 7, 3 * 4096},
        {"\x00\x01"sv, 2, 7, 7, 2 * 65536},       // 65,536 is written as 1
        {"\x10\x00"sv, 3, 8, 7, 30 * kSectorBytes},  // a writer that kept no count
        {"\x10\x00"sv, 0, 7, 7, 30 * kSectorBytes},
        {"\x03\x00"sv, 3, 7, 7, 30 * kSectorBytes},  // no power of two
    };
    for (const auto& c : cases) {
        DiskBytes disk(400, 0x41);
        disk.Put(0, std::string(kSectorBytes, '\0'))
            .Put(0, "SQLite format 3\0"sv)
            .Put(0, c.pageSize, 16)
            .Put(0, "\x01\x01\x00\x40\x20\x20"sv, 18)
            .Put(0, be32(c.changes), 24)
            .Put(0, be32(c.pages), 28)
            .Put(0, be32(c.countValidFor), 92)
            .Put(30, kGifHeader);
        EXPECT_EQ(LengthAt(disk, 0), c.length) << c.pages << " pages, counters " << c.changes
                                               << " and " << c.countValidFor;
    }
}

TEST(HeaderLengths, ACabinetIsAsLongAsItsHeaderSays) {
    DiskBytes cab(8), empty(8), huge(8);
    cab.Put(0, SampleNamed("cab").sector);
    empty.Put(0, SampleNamed("cab").sector).Put(0, "\0\0\0\0"sv, 8);
    huge.Put(0, SampleNamed("cab").sector).Put(0, "\xFF\xFF\xFF\xFF"sv, 8);
    const CarvedFile found = Carve(cab, 0);
    EXPECT_EQ(found.length, 0xEEu);
    EXPECT_EQ(found.skipSectors, 1u);
    // A size of zero gives one sector, and 0xFFFFFFFF is cut to 1 GiB.
    EXPECT_EQ(LengthAt(empty, 0), kSectorBytes);
    EXPECT_EQ(LengthAt(huge, 0), 1u << 30);
}

// A font's table directory of `tables` records named "TBAA", "TBAB"...,
// the first right behind the directory, the others ending at 1000 + 10 i.
std::vector<std::uint8_t> FontDirectory(std::uint16_t tables) {
    // A 12-byte header, 16 bytes per table record, and four bytes where the first table begins.
    std::vector<std::uint8_t> font(12 + 16 * std::size_t{tables} + 4);
    font[1] = 1;
    font[4] = static_cast<std::uint8_t>(tables >> 8);
    font[5] = static_cast<std::uint8_t>(tables);
    font[7] = font[9] = font[11] = 1;
    const auto putBe32 = [&](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            font[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    for (std::uint32_t i = 0; i < tables; ++i) {
        putBe32(12 + 16 * i, 0x54420000 + ((0x41 + i / 26) << 8) + 0x41 + i % 26);  // "TBAA"...
        // Table 0 starts right after the directory and is 54 bytes long. Each table i from 1 on
        // starts at 1000 and is 10 * i bytes long.
        putBe32(12 + 16 * i + 8, i == 0 ? 12 + 16 * tables : 1000);
        putBe32(12 + 16 * i + 12, i == 0 ? 54 : 10 * i);
    }
    putBe32(12 + 16 * std::size_t{tables}, 0x00010000);
    return font;
}

TEST(TrueTypeLength, TheTableThatEndsLastEndsTheFont) {
    DiskBytes disk(8);
    disk.Put(0, FontDirectory(5));
    const CarvedFile found = Carve(disk, 0);
    EXPECT_EQ(found.row->typeId, FT_TTF);
    // Table 0 ends at 12 + 80 + 54 = 146, while tables 1 to 4 end at 1010 through 1040, so the
    // font ends at 1040.
    EXPECT_EQ(found.length, 1040u);
    EXPECT_EQ(found.skipSectors, 1u);

    // 40 tables outgrow the first sector: the directory is read from the
    // first 64 KiB.
    DiskBytes large(300);
    large.Put(2, FontDirectory(40));
    CarveSetup setup(large);
    setup.StartFileAt(2);
    // The 40-table directory takes 12 + 640 = 652 bytes, more than one sector. Table 39 ends at
    // 1390, which is rounded up to a multiple of four.
    EXPECT_EQ(TrueTypeLength(large.Sector(2), setup.context), 1392u) << "padded to four bytes";

    // 65,535 tables outgrow even those.
    DiskBytes huge(2200);
    huge.Put(0, FontDirectory(0xFFFF));
    CarveSetup hugeSetup(huge);
    hugeSetup.StartFileAt(0);
    // The directory takes 12 + 16 * 65535 bytes, more than 64 KiB, so the font gets one sector.
    EXPECT_EQ(TrueTypeLength(huge.Sector(0), hugeSetup.context), kSectorBytes);
}

}  // namespace
}  // namespace korvane::signatures
