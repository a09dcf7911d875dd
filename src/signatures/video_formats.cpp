/*
 * Recognises the first sector of a set of video and animation formats by fixed bytes at fixed
 * offsets, and measures each file's length. Each recogniser is paired with the first bytes it can
 * accept, so the table dispatch skips it for other sectors; those given kAnyFirstByte are asked
 * for every sector. Most length rules first follow the format's own records through
 * EndByStructure. When that answers none, they fall back to a MeasuringWalk under a per-format
 * cap, some ending at a marker found in the data. ASF and SWF instead take a size stated in the
 * first sector's header.
 */
#include "signatures/video_formats.h"

#include <algorithm>

#include "platform/little_endian.h"
#include "signatures/format_bytes.h"
#include "signatures/measuring_walk.h"
#include "signatures/video_structures.h"

namespace korvane::signatures {
namespace {

// Most walks stop at 6 GiB, sizes stated in headers are bounded by 256 MiB, and Matroska files may
// run to 64 GiB.
constexpr std::uint64_t kLongVideoCap = 6 * kGiB;
constexpr std::uint64_t kHeaderSizeCap = 256 * kMiB;
constexpr std::uint64_t kMatroskaCap = 64 * kGiB;

constexpr std::string_view kPackStart("\x00\x00\x01\xBA", 4);
constexpr std::string_view kSystemHeader("\x00\x00\x01\xBB", 4);
constexpr std::string_view kSequenceHeader("\x00\x00\x01\xB3", 4);
constexpr std::string_view kGroupOfPictures("\x00\x00\x01\xB8", 4);
constexpr std::string_view kSequenceEnd("\x00\x00\x01\xB7", 4);
constexpr std::string_view kProgramEnd("\x00\x00\x01\xB9", 4);
constexpr std::size_t kMpegSearchBytes = 32;

constexpr std::string_view kAsfHeaderObject(
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
constexpr std::string_view kAsfFilePropertiesObject(
    "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
// The file-properties object is searched for from byte 30 of the first sector. Its file size lies
// 40 bytes into the object and its flags 88 bytes in.
constexpr std::size_t kAsfSearchStart = 30;
constexpr std::size_t kAsfFileSize = 40;
constexpr std::size_t kAsfFlags = 88;
constexpr std::uint32_t kAsfBroadcastFlag = 1;

constexpr std::string_view kMxfPartitionPack(
    "\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02\x01\x01\x02\x04\x00", 16);
constexpr std::string_view kRealMediaIndexHeader(
    "INDX\x00\x00\x00\x14\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00", 20);
constexpr std::string_view kEncoderText = "freeIsoMedia File Produced";

bool FoundWithin(std::span<const std::uint8_t> bytes, std::size_t limit, std::string_view pattern) {
    // The limit is clamped to the span, so a short sector is searched whole rather than past its
    // end.
    return FindFirst(bytes.first(std::min(bytes.size(), limit)), pattern).has_value();
}

FileTypeId RecognizeMpeg(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < 16) return FT_NONE;
    // A start code alone is not enough. A pack start needs a system header within the first 32
    // bytes, and a sequence header needs a group-of-pictures start there.
    if (HasBytesAt(bytes, 0, kPackStart)) {
        return FoundWithin(bytes, kMpegSearchBytes, kSystemHeader) ? FT_MPEG : FT_NONE;
    }
    if (HasBytesAt(bytes, 0, kSequenceHeader)) {
        return FoundWithin(bytes, kMpegSearchBytes, kGroupOfPictures) ? FT_MPEG : FT_NONE;
    }
    return FT_NONE;
}

// The major brands MP4 writers put first: the ISO family, both MPEG-4
// versions (cameras write the first), AVC, Apple's video brand, Sony's
// and Adobe's, and fragmented files for streaming.
bool IsMp4Brand(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view kBrands[] = {"mp41", "mp42", "avc1", "M4V ", "MSNV", "f4v ", "dash"};
    // "iso" is matched as a three-byte prefix, so every brand beginning with it is accepted.
    return HasBytesAt(bytes, 8, "iso") || std::ranges::any_of(kBrands, [&](std::string_view brand) {
               return HasBytesAt(bytes, 8, brand);
           });
}

FileTypeId RecognizeMp4(std::span<const std::uint8_t> bytes, CarveContext&) {
    return bytes.size() >= 32 && HasBytesAt(bytes, 4, "ftyp") && IsMp4Brand(bytes) ? FT_MP4
                                                                                   : FT_NONE;
}

FileTypeId RecognizeRealMedia(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, ".RMF") ? FT_RMVB : FT_NONE;
}

FileTypeId RecognizeAsf(std::span<const std::uint8_t> bytes, CarveContext&) {
    return bytes.size() >= 24 && HasBytesAt(bytes, 0, kAsfHeaderObject) ? FT_WMV : FT_NONE;
}

// Compression came with version 6; uncompressed movies are written in
// every version (ffmpeg writes version 6 or later). Flash Player 11 and
// its successors raised the version by one a release, into the forties.
FileTypeId RecognizeSwf(std::span<const std::uint8_t> bytes, CarveContext&) {
    constexpr std::uint8_t kFirstCompressedVersion = 6;
    constexpr std::uint8_t kLastVersion = 50;
    if (bytes.size() < 8) return FT_NONE;
    // The version is byte 3, after the three signature letters.
    const std::uint8_t version = bytes[3];
    if (HasBytesAt(bytes, 0, "CWS") && version >= kFirstCompressedVersion &&
        version <= kLastVersion) {
        return FT_SWF;
    }
    if (HasBytesAt(bytes, 0, "FWS") && version >= 1 && version <= kLastVersion) return FT_SWF;
    return FT_NONE;
}

FileTypeId RecognizeAvi(std::span<const std::uint8_t> bytes, CarveContext&) {
    return IsRiffForm(bytes, "AVI ", "LIST") ? FT_AVI : FT_NONE;
}

FileTypeId RecognizeFlv(std::span<const std::uint8_t> bytes, CarveContext&) {
    return bytes.size() >= 16 && HasBytesAt(bytes, 0, "FLV\x01") &&
                   HasBytesAt(bytes, 5, std::string_view("\x00\x00\x00\x09", 4))
               ? FT_FLV
               : FT_NONE;
}

FileTypeId Recognize3gp(std::span<const std::uint8_t> bytes, CarveContext&) {
    // Only "3gp" is compared, so any fourth brand character is accepted.
    return bytes.size() >= 32 && HasBytesAt(bytes, 4, "ftyp") && HasBytesAt(bytes, 8, "3gp")
               ? FT_3GP
               : FT_NONE;
}

FileTypeId RecognizeMatroska(std::span<const std::uint8_t> bytes, CarveContext&) {
    return bytes.size() >= 16 && HasBytesAt(bytes, 0, "\x1A\x45\xDF\xA3") ? FT_MKV : FT_NONE;
}

FileTypeId RecognizeMxf(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, kMxfPartitionPack) ? FT_MXF : FT_NONE;
}

FileTypeId RecognizeQuickTime(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < 16) return FT_NONE;
    // A sector whose first four bytes read "moov" is accepted, as is an ftyp box whose brand is
    // "qt  ".
    return HasBytesAt(bytes, 0, "moov") ||
                   (HasBytesAt(bytes, 4, "ftyp") && HasBytesAt(bytes, 8, "qt  "))
               ? FT_MOV
               : FT_NONE;
}

FileTypeId RecognizeFlashAuthoring(std::span<const std::uint8_t> bytes, CarveContext&) {
    // Only four bytes are compared. Which type such a sector becomes rests on table order, since
    // the earlier row wins.
    return bytes.size() >= 16 && HasBytesAt(bytes, 0, "\xD0\xCF\x11\xE0") ? FT_FLA : FT_NONE;
}

}  // namespace

// The second member lists the first bytes a recogniser can accept and their count; the SWF
// recogniser lists two.
const Recognizer kMpegRecognizer{&RecognizeMpeg, {{0x00}, 1}};
const Recognizer kMp4Recognizer{&RecognizeMp4, kAnyFirstByte};
const Recognizer kRealMediaRecognizer{&RecognizeRealMedia, {{'.'}, 1}};
const Recognizer kAsfRecognizer{&RecognizeAsf, {{0x30}, 1}};
const Recognizer kSwfRecognizer{&RecognizeSwf, {{'C', 'F'}, 2}};
const Recognizer kAviRecognizer{&RecognizeAvi, {{'R'}, 1}};
const Recognizer kFlvRecognizer{&RecognizeFlv, {{'F'}, 1}};
const Recognizer k3gpRecognizer{&Recognize3gp, kAnyFirstByte};
const Recognizer kMatroskaRecognizer{&RecognizeMatroska, {{0x1A}, 1}};
const Recognizer kMxfRecognizer{&RecognizeMxf, {{0x06}, 1}};
const Recognizer kQuickTimeRecognizer{&RecognizeQuickTime, kAnyFirstByte};
const Recognizer kFlashAuthoringRecognizer{&RecognizeFlashAuthoring, {{0xD0}, 1}};

std::uint64_t MpegLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    // A sector opening with a sequence header skips the structure search and walks to the sequence
    // end code. Pack streams try ProgramStreamEnd first, then walk to the program end code.
    const bool videoStream = HasBytesAt(firstSector, 0, kSequenceHeader);
    if (!videoStream) {
        if (const auto end = EndByStructure(context, kLongVideoCap, &ProgramStreamEnd)) return *end;
    }
    const std::string_view endCode = videoStream ? kSequenceEnd : kProgramEnd;
    return MeasuringWalk(context, kLongVideoCap,
                         EndAtFooterEndingSector(endCode, context.SectorBytes()), FT_MPEG);
}

std::uint64_t Mp4Length(std::span<const std::uint8_t>, CarveContext& context) {
    if (const auto end = EndByStructure(context, kLongVideoCap, &IsoBoxChainEnd)) return *end;
    // The fallback ends the file after the encoder text found in the data.
    return MeasuringWalk(context, kLongVideoCap,
                         [](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
                             const auto text = FindFirst(chunk.bytes, kEncoderText);
                             if (!text) return std::nullopt;
                             // The encoder's name follows the text, up to the first zero byte.
                             std::size_t end = *text + kEncoderText.size();
                             while (end < chunk.bytes.size() && chunk.bytes[end] != 0) ++end;
                             return chunk.offset + end;
                         });
}

std::uint64_t QuickTimeLength(std::span<const std::uint8_t>, CarveContext& context) {
    if (const auto end = EndByStructure(context, kLongVideoCap, &IsoBoxChainEnd)) return *end;
    // No end test is given, so the walk's own result is the length.
    return MeasuringWalk(context, kLongVideoCap);
}

std::uint64_t MatroskaLength(std::span<const std::uint8_t>, CarveContext& context) {
    if (const auto end = EndByStructure(context, kMatroskaCap, &MatroskaEnd)) return *end;
    return MeasuringWalk(context, kMatroskaCap);
}

std::uint64_t FlvLength(std::span<const std::uint8_t>, CarveContext& context) {
    if (const auto end = EndByStructure(context, kLongVideoCap, &FlvTagChainEnd)) return *end;
    return MeasuringWalk(context, kLongVideoCap);
}

std::uint64_t MxfLength(std::span<const std::uint8_t>, CarveContext& context) {
    if (const auto end = EndByStructure(context, kLongVideoCap, &MxfEnd)) return *end;
    return MeasuringWalk(context, kLongVideoCap);
}

std::uint64_t RealMediaLength(std::span<const std::uint8_t>, CarveContext& context) {
    if (const auto end = EndByStructure(context, kLongVideoCap, &RealMediaEnd)) return *end;
    return MeasuringWalk(context, kLongVideoCap,
                         [](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
                             const auto index = FindFirst(chunk.bytes, kRealMediaIndexHeader);
                             if (!index) return std::nullopt;
                             // The length ends just after the 20-byte index header.
                             return chunk.offset + *index + kRealMediaIndexHeader.size();
                         });
}

std::uint64_t AsfLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    const std::uint32_t sectorSize = context.SectorBytes();
    // A sector too short to search makes the file one sector long.
    if (firstSector.size() <= kAsfSearchStart) return sectorSize;
    const auto object = FindFirst(firstSector, kAsfFilePropertiesObject, kAsfSearchStart);
    // A missing object, or flags lying past the sector, also give one sector.
    if (!object || *object + kAsfFlags + 4 > firstSector.size()) return sectorSize;
    // With the broadcast flag set, the file-size field is not used.
    if ((platform::LoadLe32(firstSector, *object + kAsfFlags) & kAsfBroadcastFlag) != 0) {
        return sectorSize;
    }
    return DeclaredLength(platform::LoadLe64(firstSector, *object + kAsfFileSize), kHeaderSizeCap,
                          sectorSize);
}

std::uint64_t SwfLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    // A compressed movie's length field counts its uncompressed bytes.
    if (firstSector.empty() || firstSector[0] != 'F') return context.SectorBytes();
    // The length is the 32-bit little-endian field at byte 4.
    return DeclaredLength(platform::LoadLe32(firstSector, 4), kHeaderSizeCap,
                          context.SectorBytes());
}

}  // namespace korvane::signatures
