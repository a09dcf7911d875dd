// The length rules that follow a format's own records: where the records
// end the file, what stops them from running into the next file, and the
// fallback to the walk where they are damaged or claim more than the cap.
#include <gtest/gtest.h>

#include "signatures/sector_examination.h"
#include "signatures/signatures_test_support.h"

namespace korvane::signatures {
namespace {

using namespace std::string_view_literals;
using test::CarveSetup;
using test::DiskBytes;
using test::kSectorBytes;

// Written at sector 60 of every disk. Cases marked as the walk expect the carved length to run
// exactly up to it, kToTheGif bytes.
constexpr std::string_view kGifHeader = "GIF89a";

// A file's bytes, written field by field.
class Record {
public:
    Record& Text(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // Writes the low width bytes of value, most significant first. i runs from width - 1 down to
    // 0, so Be(0x1A45DFA3, 4) gives 1A 45 DF A3, and any bits above width bytes are dropped.
    Record& Be(std::uint64_t value, unsigned width) {
        for (unsigned i = width; i-- > 0;)
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    // Same bytes, least significant first: Le(500, 4) gives F4 01 00 00.
    Record& Le(std::uint64_t value, unsigned width) {
        for (unsigned i = 0; i < width; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Record& Fill(std::size_t count, std::uint8_t value) {
        bytes_.insert(bytes_.end(), count, value);
        return *this;
    }
    Record& Append(const Record& other) {
        bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
        return *this;
    }
    // Writes another record at an offset, growing this one with zeros.
    Record& Place(std::size_t offset, const Record& other) {
        // Grows only when the placed record reaches past the end, and never shrinks. Tiff places
        // 300 bytes at 8 in an 8-byte record, giving 308 bytes; its directory at 400 then leaves
        // 92 zero bytes between them.
        bytes_.resize(std::max(bytes_.size(), offset + other.Size()));
        // Overwrites whatever earlier placements put in that range, so the order of Place calls
        // decides which bytes survive an overlap.
        std::copy(other.bytes_.begin(), other.bytes_.end(), bytes_.begin() + offset);
        return *this;
    }
    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

struct Case {
    const char* name;
    FileTypeId type;
    Record file;
    // What lies behind the file: the 0x5A fill of the disk, unless a case
    // puts the next file right behind it.
    std::uint64_t expected;
};

// Lays the file at sector 0 of a disk of 0x5A bytes with a GIF at sector
// 60, carves it, and checks its type and length.
void ExpectLength(const Case& c, DiskBytes disk = DiskBytes(120, 0x5A)) {
    // Names the case in every failure, since one test runs several cases through the same lines.
    SCOPED_TRACE(c.name);
    // The GIF goes in after the file, so it sits at sector 60 even if a file reached that far.
    // Every file built here ends well before 30720 bytes.
    disk.Put(0, c.file.Bytes()).Put(60, kGifHeader);
    CarveSetup setup(disk);
    CarvedFile found;
    // ASSERT rather than EXPECT: if the carve fails, found.row is never read.
    ASSERT_EQ(CarveSector(setup.context, disk.Sector(0), 0, found), 0);
    EXPECT_EQ(found.row->typeId, c.type);
    EXPECT_EQ(found.length, c.expected);
}

// 60 × 512 = 30720 bytes, from the file's start at sector 0 to the GIF.
constexpr std::uint64_t kToTheGif = 60 * kSectorBytes;

// size counts the whole box, its 8 header bytes included. It must be at least 8, because size - 8
// is unsigned and would wrap to a huge fill.
Record Box(std::string_view type, std::uint32_t size) {
    return Record().Be(size, 4).Text(type).Fill(size - 8, 0x11);
}
// The file-type box is 24 bytes (size, ftyp, brand, a zero word, brand, isom), so brand must be
// four characters. A file with a movie box is therefore 24 + 100 + 8 + dataBytes long. dataBytes
// is the mdat box's whole size, so expectations add it unchanged.
Record Movie(std::string_view brand, bool withMovieBox, std::uint32_t dataBytes) {
    Record file = Record().Be(24, 4).Text("ftyp").Text(brand).Be(0, 4).Text(brand).Text("isom");
    if (withMovieBox) file.Append(Box("moov", 100));
    return file.Append(Box("free", 8)).Append(Box("mdat", dataBytes));
}

TEST(StructureLengths, IsoMediaEndsAfterItsLastTopLevelBox) {
    Record large = Movie("isom", true, 16);
    // In ISO base media files, a 32-bit size of 1 means an eight-byte size follows. Here that size
    // claims 2^40 bytes, far past the 120-sector disk.
    large.Be(1, 4).Text("mdat").Be(std::uint64_t{1} << 40, 8);
    // Without its movie box, a movie falls back to the walk, even though every box is well formed.
    for (const Case& c : {
             Case{"mp4", FT_MP4, Movie("isom", true, 2000), 24 + 100 + 8 + 2000},
             Case{"quicktime", FT_MOV, Movie("qt  ", true, 700), 24 + 100 + 8 + 700},
             Case{"3gpp", FT_3GP, Movie("3gp4", true, 300), 24 + 100 + 8 + 300},
             Case{"no movie box: the walk", FT_MOV, Movie("qt  ", false, 300), kToTheGif},
             Case{"a box past the cap: the walk", FT_MP4, large, kToTheGif},
         }) {
        ExpectLength(c);
    }
}

TEST(StructureLengths, TheNextMovieRightBehindIsNotSwallowed) {
    // An 892-byte mdat gives 24 + 100 + 8 + 892 = 1024, exactly two sectors. The ASSERT pins this
    // so that the second movie starts right at sector 2.
    const Record first = Movie("isom", true, 2 * kSectorBytes - 132);
    ASSERT_EQ(first.Size(), 2 * kSectorBytes);
    DiskBytes disk(120, 0x5A);
    // The second movie's boxes would parse as more top-level boxes; an expected length of exactly
    // 1024 shows they are left to their own file. disk is passed to ExpectLength by value, which
    // writes the first file and the GIF into its copy.
    disk.Put(2, Movie("isom", true, 40).Bytes());
    ExpectLength({"mp4 before an mp4", FT_MP4, first, 2 * kSectorBytes}, disk);
    // A movie without a file type box starts with its movie box.
    DiskBytes bare(120, 0x5A);
    bare.Put(2, Box("moov", 64).Bytes());
    ExpectLength({"mp4 before a bare movie", FT_MP4, first, 2 * kSectorBytes}, bare);
}

// EBML: an id of its own bytes, then a size of one byte (0x80 | size) or
// eight (0x01 then seven bytes; all ones is unknown).
Record Element(std::uint32_t id, unsigned idBytes, std::uint64_t size, bool unknownSize = false) {
    Record element = Record().Be(id, idBytes);
    // The unknown form is 0x01 followed by seven 0xFF bytes, with no payload, so whatever follows
    // becomes the element's content.
    if (unknownSize) return element.Be(0x01FFFFFFFFFFFFFF, 8);
    // Sizes up to 0x7E take one byte: 30 becomes 0x9E, so Element(id, 4, 30) is 4 + 1 + 30 = 35
    // bytes. The bound keeps the one-byte form from reaching 0xFF, which is all ones.
    if (size < 0x7F) return element.Be(0x80 | size, 1).Fill(size, 0x22);
    // Larger sizes take eight bytes: 600 becomes 01 00 00 00 00 00 02 58, so Element(id, 4, 600)
    // is 4 + 8 + 600 = 612 bytes.
    return element.Be(0x0100000000000000 | size, 8).Fill(size, 0x22);
}
Record Matroska(std::optional<std::uint64_t> segmentSize, const Record& children) {
    // A 9-byte first element (four id bytes, the one-byte size 0x84 and four content bytes), then
    // the segment's four id bytes and eight size bytes. Together these are the 21 bytes the test
    // calls header.
    Record file = Record().Be(0x1A45DFA3, 4).Be(0x84, 1).Text("\x42\x82\x81\x01"sv);
    file.Be(0x18538067, 4);
    if (segmentSize)
        file.Be(0x0100000000000000 | *segmentSize, 8);
    else
        file.Be(0x01FFFFFFFFFFFFFF, 8);
    return file.Append(children);
}

TEST(StructureLengths, MatroskaEndsWithItsSegment) {
    const Record children = Element(0x1549A966, 4, 30).Append(Element(0x1F43B675, 4, 600));
    const std::uint64_t header = 4 + 1 + 4 + 4 + 8;
    // 35 + 512 = 547 bytes of children under a segment that claims children.Size() = 647, so the
    // children stop 100 bytes short.
    Record tooShort = Element(0x1549A966, 4, 30).Append(Element(0x1F43B675, 4, 500));
    Record unknownCluster = Element(0x1549A966, 4, 30).Append(Element(0x1F43B675, 4, 0, true));
    for (const Case& c : {
             // Both of the first two cases expect 21 + 647 = 668. With an unknown segment size,
             // the end comes from the last cluster, which here also ends the children.
             Case{"known size", FT_MKV, Matroska(children.Size(), children),
                  header + children.Size()},
             Case{"unknown size: the last cluster", FT_MKV, Matroska(std::nullopt, children),
                  header + children.Size()},
             Case{"children short of the size: the walk", FT_MKV,
                  Matroska(children.Size(), tooShort), kToTheGif},
             Case{"a cluster of unknown size: the walk", FT_MKV,
                  Matroska(std::nullopt, unknownCluster), kToTheGif},
         }) {
        ExpectLength(c);
    }
}

// An 11-byte header (type, a 3-byte data size and seven zero bytes), the data, then a 4-byte size
// after it. The tag is 15 + dataBytes long, and the tests treat dataBytes + 11 as the matching
// sizeAfter.
Record FlvTag(std::uint8_t type, std::uint32_t dataBytes, std::uint32_t sizeAfter) {
    return Record()
        .Be(type, 1)
        .Be(dataBytes, 3)
        .Be(0, 4)
        .Be(0, 3)
        .Fill(dataBytes, 0x33)
        .Be(sizeAfter, 4);
}
Record Flv(std::initializer_list<Record> tags) {
    // 13 bytes before the first tag: five bytes of text, then two 4-byte fields.
    Record file = Record().Text("FLV\x01\x05"sv).Be(9, 4).Be(0, 4);
    for (const Record& tag : tags) file.Append(tag);
    return file;
}

TEST(StructureLengths, FlashVideoEndsAfterItsLastChainedTag) {
    for (const Case& c : {
             // Each sizeAfter matches its tag (111, 711, 61), so the length is 13 + 115 + 715 + 65
             // = 908. In the next case the second tag's 712 breaks the chain, so only the first
             // tag counts: 128.
             Case{"three tags", FT_FLV,
                  Flv({FlvTag(18, 100, 111), FlvTag(9, 700, 711), FlvTag(8, 50, 61)}),
                  13 + 115 + 715 + 65},
             Case{"a tag whose size after it is wrong", FT_FLV,
                  Flv({FlvTag(18, 100, 111), FlvTag(9, 700, 712)}), 13 + 115},
             Case{"no tag: the walk", FT_FLV, Flv({}), kToTheGif},
         }) {
        ExpectLength(c);
    }
}

// An MPEG-2 pack header whose clock is `clock` (below 2^15), and packets.
Record Pack(std::uint32_t clock) {
    // 14 bytes in all. The clock's bits 13–14 go into the low bits of the seventh byte, bits 5–12
    // fill the eighth, and bits 0–4 fill the top of the ninth; any higher bits are lost. For a
    // clock of 105 these bytes are 0x04, 0x03 and 0x4C.
    return Record()
        .Text("\x00\x00\x01\xBA"sv)
        .Be(0x44, 1)
        .Be(0, 1)
        .Be(0x04 | (clock >> 13 & 0x3), 1)
        .Be(clock >> 5 & 0xFF, 1)
        .Be((clock & 0x1F) << 3 | 0x04, 1)
        .Be(0x01, 1)
        .Be(0x01, 1)
        .Be(0x89, 1)
        .Be(0xC3, 1)
        .Be(0xF8, 1);
}
// A 6-byte header (start code, stream, 2-byte length), then length bytes of 0x44, so Packet(0xE0,
// 1000) is 1006 bytes.
Record Packet(std::uint8_t stream, std::uint16_t bytes) {
    return Record().Text("\x00\x00\x01"sv).Be(stream, 1).Be(bytes, 2).Fill(bytes, 0x44);
}
// A pack and an 18-byte 0xBB packet, then one 1006-byte and one 206-byte packet per pack. Each
// later pack gets its own 14-byte header with the clock raised by 100, so clocks only rise within
// one stream.
Record ProgramStream(std::uint32_t firstClock, int packs, bool endCode) {
    Record stream = Pack(firstClock).Append(Packet(0xBB, 12));
    for (int i = 0; i < packs; ++i) {
        if (i > 0) stream.Append(Pack(firstClock + 100 * i));
        stream.Append(Packet(0xE0, 1000)).Append(Packet(0xC0, 200));
    }
    if (endCode) stream.Text("\x00\x00\x01\xB9"sv);
    return stream;
}

TEST(StructureLengths, ProgramStreamsEndAfterTheirLastPacket) {
    // 14 + 18 + 3 × 1212 + 2 × 14 = 3696 bytes; the end code adds 4.
    const std::uint64_t threePacks = 14 + 18 + 3 * (1006 + 206) + 2 * 14;
    // Only packs and the 0xBB packet, with no packet of stream 0xE0 or 0xC0.
    const Record packsOnly = Pack(5).Append(Packet(0xBB, 12)).Append(Pack(9));
    for (const Case& c : {
             Case{"no end code", FT_MPEG, ProgramStream(5, 3, false), threePacks},
             Case{"end code", FT_MPEG, ProgramStream(5, 3, true), threePacks + 4},
             Case{"no packet of a stream: the walk", FT_MPEG, packsOnly, kToTheGif},
         }) {
        ExpectLength(c);
    }
    // The next stream right behind starts its clock again.
    Record first = ProgramStream(4000, 1, false);
    // One pack holds 14 + 18 + 1212 = 1244 bytes. A 0xBE packet of 2048 - 1244 - 6 = 798 bytes
    // pads it to four sectors, so the next stream, whose clock of 5 is below 4000, starts right at
    // sector 4.
    first.Append(Packet(0xBE, static_cast<std::uint16_t>(4 * kSectorBytes - first.Size() - 6)));
    ASSERT_EQ(first.Size(), 4 * kSectorBytes);
    DiskBytes disk(120, 0x5A);
    disk.Put(4, ProgramStream(5, 2, false).Bytes());
    ExpectLength({"before the next stream", FT_MPEG, first, 4 * kSectorBytes}, disk);
}

// A RealMedia file: its header and properties chunks, a data chunk whose
// size field is 0 (the packets measure it) announcing `packets` packets of
// 300 bytes, and what the case puts after.
Record RealMedia(std::uint32_t packets, std::uint32_t written) {
    // 18 bytes of .RMF chunk, 50 of PROP and an 18-byte DATA header carrying the packet count.
    // Then come written packets of 300 bytes, each with 300 in its length field: 86 + 300 ×
    // written bytes in all.
    Record file =
        Record().Text(".RMF"sv).Be(18, 4).Fill(10, 0).Text("PROP"sv).Be(50, 4).Fill(42, 0);
    file.Text("DATA"sv).Be(0, 4).Be(0, 2).Be(packets, 4).Be(0, 4);
    for (std::uint32_t i = 0; i < written; ++i) file.Be(0, 2).Be(300, 2).Fill(296, 0x55);
    return file;
}

TEST(StructureLengths, RealMediaEndsAfterItsPacketsAndTheChunksBehindThem) {
    const std::uint64_t threePackets = 18 + 50 + 18 + 3 * 300;
    Record shortPacket = RealMedia(2, 1);
    // Announces two packets but writes one, followed by a second packet header whose length field
    // says 4.
    shortPacket.Be(0, 2).Be(4, 2);
    for (const Case& c : {
             // Three packets make 986 bytes. An 8-byte zero marker or a 40-byte INDX chunk behind
             // them is counted; with no marker, the file ends at the last packet.
             Case{"end marker", FT_RMVB, RealMedia(3, 3).Fill(8, 0), threePackets + 8},
             Case{"index chunk", FT_RMVB, RealMedia(3, 3).Text("INDX"sv).Be(40, 4).Fill(32, 0),
                  threePackets + 40},
             Case{"no marker", FT_RMVB, RealMedia(3, 3), threePackets},
             Case{"a packet shorter than its header: the walk", FT_RMVB, shortPacket.Fill(8, 0),
                  kToTheGif},
         }) {
        ExpectLength(c);
    }
}

// 13 bytes. Partition adds its kind and two fixed bytes, and IndexPack adds three fixed bytes,
// each making a 16-byte key.
constexpr std::string_view kPartitionKey = "\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02\x01\x01"sv;
Record Partition(std::uint8_t kind) {
    // 16-byte key, a 4-byte length (0x83, then 88 in three bytes) and 88 zero bytes: 108 bytes.
    return Record()
        .Text(kPartitionKey)
        .Be(kind, 1)
        .Be(0x04, 1)
        .Be(0, 1)
        .Be(0x83, 1)
        .Be(88, 3)
        .Fill(88, 0);
}
Record Essence(std::uint16_t bytes) {
    // 16-byte key, 0x82 with a 2-byte length, then the data: 19 + bytes.
    return Record()
        .Text("\x06\x0E\x2B\x34\x01\x02\x01\x01\x0D\x01\x03\x01\x15\x01\x05\x00"sv)
        .Be(0x82, 1)
        .Be(bytes, 2)
        .Fill(bytes, 0x66);
}
Record IndexPack() {
    return Record().Text(kPartitionKey).Text("\x11\x01\x00"sv).Be(16, 1).Fill(16, 0x01);
}

TEST(StructureLengths, MxfEndsAfterItsFooterPartitionOrIndexPack) {
    const std::uint64_t partition = 16 + 4 + 88;
    const std::uint64_t essence = 16 + 3 + 1000;
    const Record body = Partition(0x02).Append(Essence(1000));
    for (const Case& c : {
             // Header partition plus 1000 bytes of essence (108 + 1019), a 0x04 partition (108)
             // and the 33-byte index pack make 1268 bytes. Without the index pack the total is
             // 1235.
             Case{"index pack", FT_MXF, Record(body).Append(Partition(0x04)).Append(IndexPack()),
                  2 * partition + essence + 33},
             Case{"footer, no index pack", FT_MXF, Record(body).Append(Partition(0x04)),
                  2 * partition + essence},
             Case{"no footer: the walk", FT_MXF, body, kToTheGif},
         }) {
        ExpectLength(c);
    }
    // The header partition of the next file right behind ends the chain.
    Record first = Record(body).Append(Partition(0x04)).Append(Essence(0));
    first.Append(Essence(static_cast<std::uint16_t>(4 * kSectorBytes - first.Size() - 19)));
    ASSERT_EQ(first.Size(), 4 * kSectorBytes);
    DiskBytes disk(120, 0x5A);
    disk.Put(4, Record(body).Append(Partition(0x04)).Bytes());
    ExpectLength({"before the next file", FT_MXF, first, 4 * kSectorBytes}, disk);
}

// A TIFF of two strips, the second far behind the directory, and an Exif
// directory whose value lies furthest when `exifValueAt` is past the strips;
// the first directory names `nextDirectory` as the next.
Record Tiff(bool bigEndian, std::uint32_t firstDirectory, std::uint32_t exifValueAt,
            std::uint32_t nextDirectory = 0) {
    const auto field = [&](std::uint64_t value, unsigned width) {
        return bigEndian ? Record().Be(value, width) : Record().Le(value, width);
    };
    // Every entry is 12 bytes. A single value of type 3 takes two bytes followed by two zeros; any
    // other value takes a 4-byte field.
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                           std::uint32_t value) {
        Record e = field(tag, 2).Append(field(type, 2)).Append(field(count, 4));
        return type == 3 && count == 1 ? e.Append(field(value, 2)).Fill(2, 0)
                                       : e.Append(field(value, 4));
    };
    // The directory is always placed at 400 whatever firstDirectory says. Only the header's
    // pointer changes, as in the case whose pointer lies past the device.
    Record file = Record().Text(bigEndian ? "MM\0*"sv : "II*\0"sv).Append(field(firstDirectory, 4));
    file.Place(8, Record().Fill(300, 0x77));
    // Count, four entries and the next-directory field make 2 + 48 + 4 = 54 bytes, ending at 454.
    // A nextDirectory of 400 points the chain back at this directory.
    file.Place(400, field(4, 2)
                        .Append(entry(256, 3, 1, 20))
                        .Append(entry(273, 4, 2, 500))
                        .Append(entry(279, 4, 2, 508))
                        .Append(entry(34665, 4, 1, 600))
                        .Append(field(nextDirectory, 4)));
    // The pairs at 500 and 508 put the strips at 8 for 300 bytes and at 2000 for 500 bytes,
    // matching the fills, so the strips reach 2500.
    file.Place(500, field(8, 4).Append(field(2000, 4)).Append(field(300, 4)).Append(field(500, 4)));
    // The directory at 600, named by the fourth entry, holds one entry whose 40 bytes lie at
    // exifValueAt. A value of 700 keeps the end at 2500; 3000 moves it to 3040.
    file.Place(600, field(1, 2).Append(entry(37500, 7, 40, exifValueAt)).Append(field(0, 4)));
    return file.Place(2000, Record().Fill(500, 0x78)).Place(exifValueAt, Record().Fill(40, 0x79));
}

// A Photoshop document of 3 channels of 4 rows of 5 pixels, with 10 bytes
// of image resources, its image coded as `compression` says.
Record Psd(std::uint16_t compression) {
    // 26-byte header: the signature, a 2-byte 1 and six zeros, then 3, 4, 5, 8 and 3 in fields of
    // 2, 4, 4, 2 and 2 bytes.
    Record file =
        Record().Text("8BPS"sv).Be(1, 2).Fill(6, 0).Be(3, 2).Be(4, 4).Be(5, 4).Be(8, 2).Be(3, 2);
    // An empty 4-byte section, a 10-byte section behind its 4-byte length, another empty section
    // and the 2-byte compression field: 4 + 14 + 4 + 2 bytes.
    file.Be(0, 4).Be(10, 4).Fill(10, 0x12).Be(0, 4).Be(compression, 2);
    if (compression == 0) return file.Fill(3 * 4 * 5, 0x13);
    // Any non-zero compression gets 12 row lengths of 7, one per row of each of the 3 channels,
    // followed by 84 bytes. Psd(2) is built this way too, yet its case expects the walk.
    for (int row = 0; row < 12; ++row) file.Be(7, 2);
    return file.Fill(12 * 7, 0x14);
}

TEST(StructureLengths, PicturesEndWhereTheirDirectoriesAndSectionsReach) {
    for (const Case& c : {
             Case{"tiff, strip last", FT_TIF, Tiff(false, 400, 700), 2500},
             Case{"tiff, big endian, strip last", FT_TIF, Tiff(true, 400, 700), 2500},
             Case{"tiff, exif value last", FT_TIF, Tiff(true, 400, 3000), 3040},
             Case{"tiff, a directory chain that loops", FT_TIF, Tiff(false, 400, 700, 400), 2500},
             Case{"tiff, directory past the device: the walk", FT_TIF, Tiff(false, 0x7FFFFFF0, 700),
                  kToTheGif},
             Case{"psd, run-length coded", FT_PSD, Psd(1), 26 + 4 + 14 + 4 + 2 + 24 + 84},
             Case{"psd, raw", FT_PSD, Psd(0), 26 + 4 + 14 + 4 + 2 + 60},
             Case{"psd, deflated: the walk", FT_PSD, Psd(2), kToTheGif},
         }) {
        ExpectLength(c);
    }
}

TEST(StructureLengths, MidiEndsAfterTheTracksItsHeaderAnnounces) {
    const auto midi = [](std::uint16_t tracks) {
        // 14-byte header: MThd, its 4-byte length of 6, and three 2-byte fields, the second of
        // which is the track count.
        return Record().Text("MThd"sv).Be(6, 4).Be(1, 2).Be(tracks, 2).Be(480, 2);
    };
    const auto chunk = [](std::string_view type, std::uint32_t bytes) {
        return Record().Text(type).Be(bytes, 4).Fill(bytes, 0x01);
    };
    for (const Case& c : {
             // Chunks are 8 + bytes long, so the total is 14 + 108 + 28 + 308 = 458, with the
             // foreign chunk between the tracks counted too.
             Case{"two tracks and a chunk of another type", FT_MID,
                  midi(2)
                      .Append(chunk("MTrk", 100))
                      .Append(chunk("XFIH", 20))
                      .Append(chunk("MTrk", 300)),
                  14 + 108 + 28 + 308},
             Case{"fewer tracks than announced: the walk", FT_MID,
                  midi(3).Append(chunk("MTrk", 100)).Append(chunk("MTrk", 300)), kToTheGif},
         }) {
        ExpectLength(c);
    }
}

}  // namespace
}  // namespace korvane::signatures
