#include "signatures/archive_formats.h"

#include "platform/little_endian.h"
#include "signatures/format_bytes.h"
#include "signatures/measuring_walk.h"

namespace korvane::signatures {
namespace {

constexpr std::uint64_t kArchiveCap = 4 * kGiB;
constexpr std::uint64_t kCabinetCap = 1 * kGiB;

constexpr std::string_view kEndOfCentralDirectory("PK\x05\x06", 4);
constexpr std::uint64_t kEndOfCentralDirectoryBytes = 22;
// An LZMA-packed 7-Zip header: its folder with one LZMA coder.
constexpr std::string_view kSevenZipHeaderPattern(
    "\x00\x07\x0B\x01\x00\x01\x23\x03\x01\x01\x05\x5D", 12);
constexpr std::uint64_t kSevenZipHeaderEnd = 27;
constexpr std::string_view kRarEndOfArchive("\xC4\x3D\x7B\x00\x40\x07\x00", 7);
constexpr std::size_t kCabinetSize = 8;

// Compression method deflate.
constexpr std::string_view kGzipStart("\x1F\x8B\x08", 3);
constexpr std::uint8_t kGzipNameFlag = 0x08;
constexpr std::uint8_t kGzipUnknownSystem = 0xFF;
constexpr std::uint8_t kGzipSystems = 14;

FileTypeId RecognizeGzip(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < 16 || !HasBytesAt(bytes, 0, kGzipStart)) return FT_NONE;
    const std::uint8_t flags = bytes[3];
    // Extra flags: best or fastest compression.
    const std::uint8_t extraFlags = bytes[8];
    const std::uint8_t system = bytes[9];
    return (flags == 0 || flags == kGzipNameFlag) && (extraFlags == 2 || extraFlags == 4) &&
                   (system < kGzipSystems || system == kGzipUnknownSystem)
               ? FT_GZ
               : FT_NONE;
}

FileTypeId RecognizeSevenZip(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, "7z\xBC\xAF\x27") ? FT_7Z : FT_NONE;
}

FileTypeId RecognizeZip(std::span<const std::uint8_t> bytes, CarveContext&) {
    return bytes.size() >= 48 && HasBytesAt(bytes, 0, "PK\x03\x04") ? FT_ZIP : FT_NONE;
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

const Recognizer kGzipRecognizer{&RecognizeGzip, {{0x1F}, 1}};
const Recognizer kSevenZipRecognizer{&RecognizeSevenZip, {{'7'}, 1}};
const Recognizer kZipRecognizer{&RecognizeZip, {{'P'}, 1}};
const Recognizer kRarRecognizer{&RecognizeRar, {{'R'}, 1}};
const Recognizer kCabinetRecognizer{&RecognizeCabinet, {{'M'}, 1}};
const Recognizer kGhostImageRecognizer{&RecognizeGhostImage, {{0xFE}, 1}};

std::uint64_t EndOfCentralDirectoryLength(CarveContext& context, std::uint64_t cap) {
    return LastFooterWalk(context, cap, kEndOfCentralDirectory, kEndOfCentralDirectoryBytes);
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
