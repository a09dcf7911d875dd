/*
 * Finds where an MP4 or QuickTime, Matroska, Flash video, MPEG program stream, MXF or RealMedia
 * file ends by walking its own records from byte 0 through the FileStream reader. Each public
 * walker keeps one offset and advances it by sizes read from the records. It stops at the first
 * bytes that begin no record it knows. It returns that offset only if a required record was seen
 * and the reader holds the offset. Several walkers give no answer at all when a size runs past the
 * reader's limit. The anonymous helpers decode EBML numbers, MPEG pack clocks and four-character
 * ids for them.
 */
#include "signatures/video_structures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

namespace korvane::signatures {
namespace {

using namespace std::string_view_literals;

// Top-level boxes of ISO base media and QuickTime files.
bool IsTopLevelBox(std::string_view type) {
    constexpr std::array<std::string_view, 18> kTypes = {
        "ftyp", "moov", "mdat", "free", "skip", "wide", "uuid", "meta", "moof",
        "mfra", "sidx", "ssix", "styp", "pdin", "prft", "emsg", "pnot", "junk"};
    // A type outside this list ends the box chain, so whatever data follows the file stops the
    // walk there.
    return std::ranges::find(kTypes, type) != kTypes.end();
}

// A variable-length integer of EBML: its first byte's leading zeros say how
// many bytes follow. An element's size with every value bit set is unknown.
struct EbmlNumber {
    std::uint64_t value = 0;
    unsigned bytes = 0;
    bool allOnes = false;
};

std::optional<EbmlNumber> ReadEbmlNumber(FileStream& file, std::uint64_t offset, unsigned mostBytes,
                                         bool keepMarker) {
    const std::optional<std::uint8_t> first = file.At(offset);
    // A zero first byte has no marker bit, which would mean more than eight bytes, so it is
    // refused.
    if (!first || *first == 0) return std::nullopt;
    // Example: 0x1A has three leading zeros, so the number spans 4 bytes; 0x81 spans one.
    const unsigned bytes = static_cast<unsigned>(std::countl_zero(*first)) + 1;
    if (bytes > mostBytes) return std::nullopt;
    const std::optional<std::uint64_t> raw = file.Be(offset, bytes);
    if (!raw) return std::nullopt;
    // The mask drops the marker bit: 0x81 gives value 1, while 0xFF gives 0x7F, every value bit
    // set, which marks an unknown size. Ids keep the marker so they compare directly with
    // constants such as kSegmentId.
    const std::uint64_t valueMask = (std::uint64_t{1} << (7 * bytes)) - 1;
    return EbmlNumber{keepMarker ? *raw : *raw & valueMask, bytes, (*raw & valueMask) == valueMask};
}

struct EbmlElement {
    std::uint64_t id = 0;
    // From the element's first byte to its data.
    std::uint64_t headerBytes = 0;
    std::optional<std::uint64_t> size;
};

std::optional<EbmlElement> ReadEbmlElement(FileStream& file, std::uint64_t offset) {
    // Ids are at most 4 bytes and keep their marker; sizes may take 8 bytes and lose it.
    const auto id = ReadEbmlNumber(file, offset, 4, true);
    if (!id) return std::nullopt;
    const auto size = ReadEbmlNumber(file, offset + id->bytes, 8, false);
    if (!size) return std::nullopt;
    // Example: a 4-byte id and a 1-byte size give a header of 5 bytes.
    EbmlElement element{id->value, std::uint64_t{id->bytes} + size->bytes, std::nullopt};
    if (!size->allOnes) element.size = size->value;
    return element;
}

constexpr std::uint64_t kEbmlHeaderId = 0x1A45DFA3;
constexpr std::uint64_t kSegmentId = 0x18538067;
constexpr std::uint64_t kClusterId = 0x1F43B675;

// The elements a segment holds at its top level: seek head, information,
// tracks, clusters, cues, attachments, chapters, tags, void and checksum.
bool IsSegmentChild(std::uint64_t id) {
    constexpr std::array<std::uint64_t, 10> kIds = {0x114D9B74, 0x1549A966, 0x1654AE6B, kClusterId,
                                                    0x1C53BB6B, 0x1941A469, 0x1043A770, 0x1254C367,
                                                    0xEC,       0xBF};
    return std::ranges::find(kIds, id) != kIds.end();
}

// MPEG system clock references, 33 bits of 90 kHz, spread over the pack
// header between marker bits: MPEG-2 packs have "01" in the first byte's
// top bits, MPEG-1 packs "0010".
std::optional<std::uint64_t> PackClock(FileStream& file, std::uint64_t pack, bool mpeg2) {
    // The 40 bits after the start code hold the clock. MPEG-1 has its 4-bit prefix, then 3, 15 and
    // 15 clock bits, each followed by a marker. MPEG-2 has a 2-bit prefix and the same 3, 15 and
    // 15 bits, but the 15-bit parts split across bytes; its clock extension is not read.
    const auto bits = file.Be(pack + 4, 5);
    if (!bits) return std::nullopt;
    const std::uint64_t b = *bits;
    if (mpeg2) {
        return (b >> 35 & 0x7) << 30 | (b >> 32 & 0x3) << 28 | (b >> 24 & 0xFF) << 20 |
               (b >> 19 & 0x1F) << 15 | (b >> 16 & 0x3) << 13 | (b >> 8 & 0xFF) << 5 |
               (b >> 3 & 0x1F);
    }
    return (b >> 33 & 0x7) << 30 | (b >> 17 & 0x7FFF) << 15 | (b >> 1 & 0x7FFF);
}

constexpr std::string_view kMxfKeyPrefix = "\x06\x0E\x2B\x34"sv;
constexpr std::string_view kMxfPartitionKey =
    "\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02\x01\x01"sv;
constexpr std::uint8_t kMxfHeaderPartition = 0x02;
constexpr std::uint8_t kMxfFooterPartition = 0x04;
constexpr std::string_view kMxfRandomIndexPack =
    "\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02\x01\x01\x11\x01\x00"sv;
// Keys are 16 bytes, so a triplet's BER length begins 16 bytes after its key.
constexpr std::uint64_t kMxfKeyBytes = 16;

// The chunks of a RealMedia file: the file header, properties, media
// properties, content description, data, index, and metadata.
bool IsRealMediaChunk(std::string_view id) {
    constexpr std::array<std::string_view, 8> kIds = {".RMF", "PROP", "MDPR", "CONT",
                                                      "DATA", "INDX", "RMMD", "RJMD"};
    return std::ranges::find(kIds, id) != kIds.end();
}

// Four bytes at the offset as text; zeros where the file ends.
std::array<char, 4> FourCharacters(FileStream& file, std::uint64_t offset) {
    std::array<char, 4> text{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>(file.At(offset + i).value_or(0));
    }
    return text;
}

}  // namespace

std::optional<std::uint64_t> IsoBoxChainEnd(FileStream& file) {
    std::uint64_t offset = 0;
    bool sawMovie = false;
    while (true) {
        const auto size32 = file.Be(offset, 4);
        const std::array<char, 4> type = FourCharacters(file, offset + 4);
        const std::string_view typeText(type.data(), type.size());
        // An unreadable size or an unknown type is the normal end of the chain, for example where
        // the file is followed by other data.
        if (!size32 || !IsTopLevelBox(typeText)) break;
        // A file type box after the first one begins the next file.
        if (typeText == "ftyp" && offset > 0) break;
        if (typeText == "moov") {
            if (sawMovie) break;
            sawMovie = true;
        }
        std::uint64_t size = *size32;
        std::uint64_t headerBytes = 8;
        // A 32-bit size of 1 means a 64-bit size follows the type, so the header grows to 16
        // bytes.
        if (size == 1) {
            const auto largeSize = file.Be(offset + 8, 8);
            if (!largeSize) return std::nullopt;
            size = *largeSize;
            headerBytes = 16;
        }
        // A size of 0 runs to the end of a file whose end is what is sought.
        if (size < headerBytes || size > file.Limit() - offset) return std::nullopt;
        // Example: a 0x20-byte ftyp, a 0x1000-byte moov and a 0x5000-byte mdat end the walk at
        // 0x6020.
        offset += size;
    }
    if (!sawMovie || !file.Holds(offset)) return std::nullopt;
    return offset;
}

std::optional<std::uint64_t> MatroskaEnd(FileStream& file) {
    const auto header = ReadEbmlElement(file, 0);
    // The segment is read right after the header, so a header of unknown size cannot be stepped
    // over.
    if (!header || header->id != kEbmlHeaderId || !header->size) return std::nullopt;
    const std::uint64_t segmentStart = header->headerBytes + *header->size;
    const auto segment = ReadEbmlElement(file, segmentStart);
    if (!segment || segment->id != kSegmentId) return std::nullopt;
    const std::uint64_t dataStart = segmentStart + segment->headerBytes;
    if (segment->size && *segment->size > file.Limit() - dataStart) return std::nullopt;
    // A segment of unknown size is bounded only by the reader's limit.
    const std::uint64_t declaredEnd = segment->size ? dataStart + *segment->size : file.Limit();
    std::uint64_t offset = dataStart;
    bool sawCluster = false;
    while (offset < declaredEnd) {
        const auto child = ReadEbmlElement(file, offset);
        if (!child || !IsSegmentChild(child->id)) break;
        // A child of unknown size could only be measured by its own children.
        if (!child->size || *child->size > declaredEnd - offset - child->headerBytes) {
            return std::nullopt;
        }
        sawCluster = sawCluster || child->id == kClusterId;
        offset += child->headerBytes + *child->size;
    }
    // A known-size segment must be filled exactly by its children. One of unknown size ends after
    // the last child that chains.
    if (segment->size && offset != declaredEnd) return std::nullopt;
    // Without a cluster there are no frames, so a bare header and segment are not taken as a file.
    if (!sawCluster || !file.Holds(offset)) return std::nullopt;
    return offset;
}

std::optional<std::uint64_t> FlvTagChainEnd(FileStream& file) {
    constexpr std::uint64_t kTagHeaderBytes = 11;
    constexpr std::uint64_t kTagSizeBytes = 4;
    const auto dataOffset = file.Be(5, 4);
    // The header gives the offset of the first tag's preceding size field. It must be at least 9,
    // and that field must read zero; an unreadable field compares unequal and fails too.
    if (!dataOffset || *dataOffset < 9 || file.Be(*dataOffset, 4) != 0) return std::nullopt;
    std::uint64_t offset = *dataOffset + kTagSizeBytes;
    std::uint64_t tags = 0;
    while (true) {
        const auto kind = file.At(offset);
        // Audio, video and script data, with the filter bit or without.
        if (!kind || (*kind & 0xC0) != 0) break;
        const std::uint8_t tagType = *kind & 0x1F;
        if (tagType != 8 && tagType != 9 && tagType != 18) break;
        const auto dataSize = file.Be(offset + 1, 3);
        // The three bytes at offset 8 of the tag must be zero.
        if (!dataSize || file.Be(offset + 8, 3) != 0) break;
        const std::uint64_t tagEnd = offset + kTagHeaderBytes + *dataSize;
        // Example: a tag at 13 with 100 data bytes ends at 124, the four bytes there must read
        // 111, and the next tag begins at 128.
        if (file.Be(tagEnd, 4) != kTagHeaderBytes + *dataSize) break;
        offset = tagEnd + kTagSizeBytes;
        ++tags;
    }
    if (tags == 0 || !file.Holds(offset)) return std::nullopt;
    return offset;
}

std::optional<std::uint64_t> ProgramStreamEnd(FileStream& file) {
    constexpr std::uint8_t kPack = 0xBA;
    constexpr std::uint8_t kSystemHeader = 0xBB;
    constexpr std::uint8_t kEndCode = 0xB9;
    std::uint64_t offset = 0;
    std::optional<std::uint64_t> lastClock;
    bool sawPacket = false;
    while (file.HasBytesAt(offset, "\x00\x00\x01"sv)) {
        const auto code = file.At(offset + 3);
        if (!code) break;
        // The end code's own four bytes belong to the stream.
        if (*code == kEndCode) {
            offset += 4;
            break;
        }
        if (*code == kPack) {
            const auto mode = file.At(offset + 4);
            if (!mode) break;
            const bool mpeg2 = (*mode >> 6) == 1;
            // A mode byte that matches neither pack layout ends the walk there.
            if (!mpeg2 && (*mode >> 4) != 2) break;
            const auto clock = PackClock(file, offset, mpeg2);
            // Equal clocks are accepted; only a clock that goes back ends the stream.
            if (!clock || (lastClock && *clock < *lastClock)) break;
            lastClock = clock;
            const auto stuffing = file.At(offset + 13);
            if (mpeg2 && !stuffing) break;
            // The low 3 bits of the fourteenth byte count stuffing bytes. Example: 0xFA adds 2, so
            // the pack takes 16 bytes.
            offset += mpeg2 ? 14 + (*stuffing & 0x7) : 12;
            continue;
        }
        // Any other code below the system header's, such as an elementary stream's start code,
        // ends the walk.
        if (*code < kSystemHeader) break;
        const auto packetBytes = file.Be(offset + 4, 2);
        if (!packetBytes) break;
        // A system header alone does not count as a packet.
        sawPacket = sawPacket || *code != kSystemHeader;
        offset += 6 + *packetBytes;
    }
    if (!lastClock || !sawPacket || !file.Holds(offset)) return std::nullopt;
    return offset;
}

std::optional<std::uint64_t> MxfEnd(FileStream& file) {
    std::uint64_t offset = 0;
    bool sawFooter = false;
    bool sawIndexPack = false;
    while (file.HasBytesAt(offset, kMxfKeyPrefix)) {
        const bool partition = file.HasBytesAt(offset, kMxfPartitionKey);
        const auto kind = file.At(offset + kMxfPartitionKey.size());
        // The byte right after the 13-byte partition key tells the partition's kind.
        if (partition && kind == kMxfHeaderPartition && offset > 0) break;
        sawFooter = sawFooter || (partition && kind == kMxfFooterPartition);
        // The length is BER coded: one byte below 0x80, or 0x80 plus the
        // count of the bytes that hold it.
        const auto first = file.At(offset + kMxfKeyBytes);
        if (!first) break;
        std::uint64_t length = *first;
        std::uint64_t lengthBytes = 1;
        if (*first >= 0x80) {
            const unsigned count = *first & 0x7F;
            // A count of 0, which has no length bytes, or one over 8 bytes is refused.
            if (count == 0 || count > 8) return std::nullopt;
            const auto value = file.Be(offset + kMxfKeyBytes + 1, count);
            if (!value) return std::nullopt;
            length = *value;
            lengthBytes += count;
        }
        // Example: 0x83 0x00 0x01 0x00 gives count 3, length 256 and a header of 20, so the
        // triplet spans 276 bytes.
        const std::uint64_t header = kMxfKeyBytes + lengthBytes;
        if (length > file.Limit() - offset - header) return std::nullopt;
        const bool indexPack = file.HasBytesAt(offset, kMxfRandomIndexPack);
        offset += header + length;
        // The random index pack is the file's last triplet.
        if (indexPack) {
            sawIndexPack = true;
            break;
        }
    }
    if (!(sawIndexPack || sawFooter) || !file.Holds(offset)) return std::nullopt;
    return offset;
}

std::optional<std::uint64_t> RealMediaEnd(FileStream& file) {
    constexpr std::uint64_t kChunkHeaderBytes = 8;
    constexpr std::uint64_t kDataHeaderBytes = 18;
    constexpr std::uint64_t kPacketHeaderBytes = 12;
    std::uint64_t offset = 0;
    bool sawData = false;
    while (true) {
        const std::array<char, 4> id = FourCharacters(file, offset);
        const std::string_view idText(id.data(), id.size());
        const auto size = file.Be(offset + 4, 4);
        // An unknown id, an unreadable size or a second file header ends the chain.
        if (!size || !IsRealMediaChunk(idText) || (idText == ".RMF" && offset > 0)) break;
        if (idText != "DATA") {
            if (*size < kChunkHeaderBytes || *size > file.Limit() - offset) return std::nullopt;
            offset += *size;
            continue;
        }
        // The data header is 18 bytes, with the packet count at byte 10.
        const auto packets = file.Be(offset + 10, 4);
        if (!packets) return std::nullopt;
        offset += kDataHeaderBytes;
        for (std::uint64_t packet = 0; packet < *packets; ++packet) {
            const auto packetBytes = file.Be(offset + 2, 2);
            // Each packet's length sits at its byte 2 and must at least cover its 12-byte header.
            if (!packetBytes || *packetBytes < kPacketHeaderBytes) return std::nullopt;
            offset += *packetBytes;
        }
        sawData = true;
        // An unreadable span never compares equal to zero. Without the eight zeros, the walk goes
        // on to whatever chunk follows the packets.
        if (file.Be(offset, 8) == 0) {
            offset += 8;
            break;
        }
    }
    if (!sawData || !file.Holds(offset)) return std::nullopt;
    return offset;
}

}  // namespace korvane::signatures
