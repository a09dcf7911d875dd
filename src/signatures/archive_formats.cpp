#include "signatures/archive_formats.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/little_endian.h"
#include "signatures/deflate_end.h"
#include "signatures/file_bytes.h"
#include "signatures/file_stream.h"
#include "signatures/format_bytes.h"
#include "signatures/measuring_walk.h"
#include "signatures/zip_end.h"

namespace korvane::signatures {
namespace {

constexpr std::uint64_t kArchiveCap = 4 * kGiB;
constexpr std::uint64_t kCabinetCap = 1 * kGiB;
constexpr std::uint64_t kGzipCap = 6 * kGiB;

constexpr std::string_view kEndOfCentralDirectory("PK\x05\x06", 4);
constexpr std::string_view kLocalFileHeader("PK\x03\x04", 4);
constexpr std::uint64_t kEndOfCentralDirectoryBytes = 22;
// An LZMA-packed 7-Zip header: its folder with one LZMA coder.
constexpr std::string_view kSevenZipHeaderPattern(
    "\x00\x07\x0B\x01\x00\x01\x23\x03\x01\x01\x05\x5D", 12);
constexpr std::uint64_t kSevenZipHeaderEnd = 27;
constexpr std::string_view kRarEndOfArchive("\xC4\x3D\x7B\x00\x40\x07\x00", 7);
constexpr std::size_t kCabinetSize = 8;

// Compression method deflate.
constexpr std::string_view kGzipStart("\x1F\x8B\x08", 3);
// Text, header checksum, extra field, name and comment may be flagged.
constexpr std::uint8_t kGzipReservedFlags = 0xE0;
constexpr std::uint8_t kGzipUnknownSystem = 0xFF;
constexpr std::uint8_t kGzipSystems = 14;

// The local header of an archive entry and its fields.
constexpr std::size_t kLocalVersionNeeded = 4;
constexpr std::size_t kLocalFlags = 6;
constexpr std::size_t kLocalMethod = 8;
constexpr std::size_t kLocalCompressedSize = 18;
constexpr std::size_t kLocalUncompressedSize = 22;
constexpr std::size_t kLocalNameLength = 26;
constexpr std::size_t kLocalExtraLength = 28;
constexpr std::size_t kLocalHeaderBytes = 30;
// Version 6.3 is the newest the format's note defines.
constexpr std::uint8_t kNewestVersion = 63;
// Flag bits the format leaves unused or reserved.
constexpr std::uint16_t kUnusedFlags = 0xD780;
// The sizes follow the data in a descriptor.
constexpr std::uint16_t kSizesFollowFlag = 0x0008;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Sizes of all ones: the real ones are in the ZIP64 extra field.
constexpr std::uint32_t kSizesInZip64Field = 0xFFFFFFFF;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
// Longer names are a header's misreading, not a path.
constexpr std::uint16_t kLongestName = 4096;

bool IsKnownMethod(std::uint16_t method) {
    // Stored, shrunk, reduced, imploded, deflated, deflate64, PKWARE
    // imploding, bzip2, LZMA, IBM TERSE/LZ77, zstd, MP3, xz, JPEG, WavPack,
    // PPMd and encrypted with AES.
    constexpr std::array<std::uint16_t, 21> kMethods = {0,  1,  2,  3,  4,  5,  6,  8,  9,  10, 12,
                                                        14, 18, 19, 93, 94, 95, 96, 97, 98, 99};
    return std::find(kMethods.begin(), kMethods.end(), method) != kMethods.end();
}

// The compressed size of a ZIP64 entry, from its extra field: the
// uncompressed size comes first there, as the local header's is all ones too.
std::optional<std::uint64_t> Zip64CompressedSize(FileBytes& file, std::uint64_t extraStart,
                                                 std::uint16_t extraLength) {
    std::uint64_t offset = extraStart;
    while (offset + 4 <= extraStart + extraLength) {
        const auto id = file.Le16(offset);
        const auto length = file.Le16(offset + 2);
        if (!id || !length) return std::nullopt;
        if (*id == kZip64ExtraId) return *length >= 16 ? file.Le64(offset + 4 + 8) : std::nullopt;
        offset += 4 + std::uint64_t{*length};
    }
    return std::nullopt;
}

// Whether bytes begin another record of an archive: a local or central
// header, a data descriptor or an end of central directory (ZIP64's too).
bool BeginsArchiveRecord(FileBytes& file, std::uint64_t offset) {
    if (!file.HasTextAt(offset, "PK")) return false;
    const auto first = file.At(offset + 2);
    const auto second = file.At(offset + 3);
    if (!first || !second) return false;
    return (*first == 1 && *second == 2) || (*first == 3 && *second == 4) ||
           (*first == 5 && *second == 6) || (*first == 6 && *second == 6) ||
           (*first == 6 && *second == 7) || (*first == 7 && *second == 8);
}

FileTypeId RecognizeGzip(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < 16 || !HasBytesAt(bytes, 0, kGzipStart)) return FT_NONE;
    const std::uint8_t flags = bytes[3];
    // Extra flags: 2 for the best compression, 4 for the fastest, 0 for
    // the levels between, gzip's default among them.
    const std::uint8_t extraFlags = bytes[8];
    const std::uint8_t system = bytes[9];
    return (flags & kGzipReservedFlags) == 0 &&
                   (extraFlags == 0 || extraFlags == 2 || extraFlags == 4) &&
                   (system < kGzipSystems || system == kGzipUnknownSystem)
               ? FT_GZ
               : FT_NONE;
}

FileTypeId RecognizeSevenZip(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, "7z\xBC\xAF\x27") ? FT_7Z : FT_NONE;
}

FileTypeId RecognizeZip(std::span<const std::uint8_t> bytes, CarveContext& context) {
    return bytes.size() >= 48 && HasBytesAt(bytes, 0, kLocalFileHeader) &&
                   IsPlausibleLocalHeader(bytes, context)
               ? FT_ZIP
               : FT_NONE;
}

FileTypeId RecognizeRar(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, std::string_view("Rar!\x1A\x07\x00", 7)) ? FT_RAR : FT_NONE;
}

FileTypeId RecognizeCabinet(std::span<const std::uint8_t> bytes, CarveContext&) {
    return bytes.size() >= 36 && HasBytesAt(bytes, 0, "MSCF") ? FT_CAB : FT_NONE;
}

FileTypeId RecognizeGhostImage(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, std::string_view("\xFE\xEF\x00\x00", 4)) ? FT_GHO : FT_NONE;
}

// A walk that ends a fixed number of bytes after the start of the last
// occurrence of a footer in a chunk.
std::uint64_t LastFooterWalk(CarveContext& context, std::uint64_t cap, std::string_view footer,
                             std::uint64_t endAfterStart) {
    const std::uint32_t sectorSize = context.SectorBytes();
    return MeasuringWalk(context, cap, [&](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
        const auto start = FindLastOfThisFile(chunk, footer, sectorSize);
        if (!start) return std::nullopt;
        return chunk.offset + *start + endAfterStart;
    });
}

}  // namespace

bool IsPlausibleLocalHeader(std::span<const std::uint8_t> bytes, CarveContext& context) {
    using platform::LoadLe16;
    using platform::LoadLe32;
    if (bytes.size() < kLocalHeaderBytes || !HasBytesAt(bytes, 0, kLocalFileHeader)) return false;
    const std::uint16_t flags = LoadLe16(bytes, kLocalFlags);
    const std::uint16_t method = LoadLe16(bytes, kLocalMethod);
    const std::uint16_t nameLength = LoadLe16(bytes, kLocalNameLength);
    const std::uint16_t extraLength = LoadLe16(bytes, kLocalExtraLength);
    if ((LoadLe16(bytes, kLocalVersionNeeded) & 0xFF) > kNewestVersion ||
        (flags & kUnusedFlags) != 0 || !IsKnownMethod(method) || nameLength == 0 ||
        nameLength > kLongestName) {
        return false;
    }
    FileBytes file(bytes, context);
    for (std::uint64_t i = 0; i < nameLength; ++i) {
        const std::optional<std::uint8_t> byte = file.At(kLocalHeaderBytes + i);
        if (!byte) return true;  // the source ends inside the name
        if (*byte < 0x20 || *byte == 0x7F) return false;
    }
    if ((flags & kSizesFollowFlag) != 0) return true;

    const std::uint64_t dataStart = kLocalHeaderBytes + std::uint64_t{nameLength} + extraLength;
    std::uint64_t compressed = LoadLe32(bytes, kLocalCompressedSize);
    const std::uint32_t uncompressed = LoadLe32(bytes, kLocalUncompressedSize);
    if (compressed == kSizesInZip64Field) {
        const std::optional<std::uint64_t> zip64 =
            Zip64CompressedSize(file, dataStart - extraLength, extraLength);
        if (!zip64) return false;
        compressed = *zip64;
    } else if ((method == kStored && compressed != uncompressed) ||
               (method == kDeflated && compressed == 0)) {
        // Stored data is as long as it is; deflated data, even of nothing,
        // takes at least a byte.
        return false;
    }
    // Where the entry's data ends, another record begins; an entry longer
    // than what is left of the source is taken as cut off by its end.
    const std::uint64_t dataEnd = dataStart + compressed;
    if (dataEnd >= file.Reach()) return true;
    return BeginsArchiveRecord(file, dataEnd);
}

const Recognizer kGzipRecognizer{&RecognizeGzip, {{0x1F}, 1}};
const Recognizer kSevenZipRecognizer{&RecognizeSevenZip, {{'7'}, 1}};
const Recognizer kZipRecognizer{&RecognizeZip, {{'P'}, 1}};
const Recognizer kRarRecognizer{&RecognizeRar, {{'R'}, 1}};
const Recognizer kCabinetRecognizer{&RecognizeCabinet, {{'M'}, 1}};
const Recognizer kGhostImageRecognizer{&RecognizeGhostImage, {{0xFE}, 1}};

std::uint64_t EndOfCentralDirectoryLength(CarveContext& context, std::uint64_t cap) {
    FileStream file(context, cap);
    return EndOrWalk(file, ZipArchiveEnd(file), [&] {
        return LastFooterWalk(context, cap, kEndOfCentralDirectory, kEndOfCentralDirectoryBytes);
    });
}

std::uint64_t GzipLength(std::span<const std::uint8_t>, CarveContext& context) {
    FileStream file(context, kGzipCap);
    std::optional<std::uint64_t> end = DeflateStreamEnd(file, 0, DeflateWrapping::kGzipMember);
    // Members written one after another make one file, as gzip reads
    // them; a member that begins a sector may as well be a file of its
    // own, and the sweep finds it as one.
    while (end && *end % context.SectorBytes() != 0 && file.HasBytesAt(*end, kGzipStart)) {
        const auto next = DeflateStreamEnd(file, *end, DeflateWrapping::kGzipMember);
        if (!next) break;
        end = next;
    }
    return EndOrWalk(file, end, [&] { return MeasuringWalk(context, kGzipCap); });
}

std::uint64_t ZipLength(std::span<const std::uint8_t>, CarveContext& context) {
    return EndOfCentralDirectoryLength(context, kArchiveCap);
}

std::uint64_t SevenZipLength(std::span<const std::uint8_t>, CarveContext& context) {
    return LastFooterWalk(context, kArchiveCap, kSevenZipHeaderPattern, kSevenZipHeaderEnd);
}

std::uint64_t RarLength(std::span<const std::uint8_t>, CarveContext& context) {
    return MeasuringWalk(context, kArchiveCap,
                         EndAtFooterEndingSector(kRarEndOfArchive, context.SectorBytes()));
}

std::uint64_t CabinetLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    if (firstSector.size() < 36) return context.SectorBytes();
    return DeclaredLength(platform::LoadLe32(firstSector, kCabinetSize), kCabinetCap,
                          context.SectorBytes());
}

}  // namespace korvane::signatures
