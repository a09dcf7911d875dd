#include "signatures/image_formats.h"

#include <algorithm>
#include <iterator>

#include "platform/little_endian.h"
#include "signatures/file_bytes.h"
#include "signatures/file_stream.h"
#include "signatures/format_bytes.h"
#include "signatures/jpeg_end.h"
#include "signatures/measuring_walk.h"
#include "signatures/picture_structures.h"

namespace korvane::signatures {
namespace {

using platform::LoadLe16;
using platform::LoadLe32;

constexpr std::uint64_t kPictureCap = 128 * kMiB;
constexpr std::string_view kGifTrailer("\x00\x3B", 2);
constexpr std::string_view kJpegEndMarker = "\xFF\xD9";
constexpr std::string_view kPngEnd = "IEND\xAE\x42\x60\x82";

constexpr std::size_t kIconDirectoryHeader = 6;
constexpr std::size_t kIconEntryBytes = 16;

FileTypeId RecognizeGif(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < 8 || !HasBytesAt(bytes, 0, "GIF")) return FT_NONE;
    const auto isDigit = [](std::uint8_t byte) { return byte >= '0' && byte <= '9'; };
    return isDigit(bytes[3]) && isDigit(bytes[4]) && bytes[5] >= 'a' && bytes[5] <= 'z' ? FT_GIF
                                                                                        : FT_NONE;
}

constexpr std::size_t kBmpFileHeader = 14;
constexpr std::uint32_t kBmpCoreHeader = 12;

// The info header sizes the writers of bitmaps use: the 12-byte core header
// of the first versions, the 40-byte one most programs write, the 52- and
// 56-byte ones that add colour masks, the 64-byte OS/2 one, and the 108- and
// 124-byte ones with colour spaces that image editors write by default.
bool IsBmpInfoHeaderSize(std::uint32_t size) {
    constexpr std::uint32_t kSizes[] = {kBmpCoreHeader, 40, 52, 56, 64, 108, 124};
    return std::ranges::find(kSizes, size) != std::end(kSizes);
}

// Zero bits per pixel is a picture stored as an embedded JPEG or PNG,
// which only the headers past the core header can say.
bool IsBmpBitsPerPixel(std::uint16_t bits, bool coreHeader) {
    constexpr std::uint16_t kBits[] = {1, 2, 4, 8, 16, 24, 32};
    return (bits == 0 && !coreHeader) || std::ranges::find(kBits, bits) != std::end(kBits);
}

FileTypeId RecognizeBmp(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < kBmpFileHeader + kBmpCoreHeader ||
        !(HasBytesAt(bytes, 0, "BM") || HasBytesAt(bytes, 0, "BA")) || LoadLe16(bytes, 6) != 0 ||
        LoadLe16(bytes, 8) != 0) {
        return FT_NONE;
    }
    const std::uint32_t headerSize = LoadLe32(bytes, kBmpFileHeader);
    if (!IsBmpInfoHeaderSize(headerSize) || bytes.size() < kBmpFileHeader + headerSize) {
        return FT_NONE;
    }
    // The core header holds its dimensions in 16 bits, the others in 32,
    // the height signed (a negative one runs top down).
    const bool core = headerSize == kBmpCoreHeader;
    const std::size_t planesAt = core ? 22 : 26;
    const bool hasArea =
        core ? LoadLe16(bytes, 18) != 0 && LoadLe16(bytes, 20) != 0
             : static_cast<std::int32_t>(LoadLe32(bytes, 18)) > 0 && LoadLe32(bytes, 22) != 0;
    return hasArea && LoadLe16(bytes, planesAt) == 1 &&
                   IsBmpBitsPerPixel(LoadLe16(bytes, planesAt + 2), core)
               ? FT_BMP
               : FT_NONE;
}

// Markers that may stand between the start of the image and the start of
// its scan: frame headers, tables, restart intervals, application data and
// comments. Restart markers, a second start of image and the end of image
// belong to the scan or after it.
bool IsMarkerBeforeScan(std::uint8_t marker) {
    return (marker >= 0xC0 && marker <= 0xCF) || (marker >= 0xDB && marker <= 0xDF) ||
           (marker >= 0xE0 && marker <= 0xFE);
}

// Whether the segments after the start of image lead, marker by marker, to
// the start of scan: a picture has its tables and frame header there,
// whereas a header copied into junk is followed by bytes that begin no
// segment. A picture whose segments go on longer than this is taken on
// the strength of those seen.
bool SegmentsReachTheScan(FileBytes& file) {
    constexpr int kSegmentsFollowed = 64;
    constexpr std::uint8_t kStartOfScan = 0xDA;
    constexpr std::uint16_t kShortestScanHeader = 8;
    // Fill bytes may come before a marker; a longer run of 0xFF is erased
    // flash, not padding.
    constexpr int kMostFillBytes = 64;
    std::uint64_t offset = 2;
    for (int segment = 0; segment < kSegmentsFollowed; ++segment) {
        if (file.At(offset) != 0xFF) return false;
        std::optional<std::uint8_t> marker;
        int fill = 0;
        while ((marker = file.At(++offset)) == 0xFF) {
            if (++fill > kMostFillBytes) return false;
        }
        const std::optional<std::uint16_t> length = file.Be16(offset + 1);
        if (!marker || !length || *length < 2) return false;
        if (*marker == kStartOfScan) return *length >= kShortestScanHeader;
        if (!IsMarkerBeforeScan(*marker)) return false;
        offset += 1 + std::uint64_t{*length};
    }
    return true;
}

// Writers open a picture with JFIF or Exif data, but also with Adobe's
// segment (CMYK pictures), XMP, IPTC, a comment, or straight with the
// tables once metadata is stripped: any segment that may come before the
// scan opens one, and the walk to the scan tells a picture from junk.
FileTypeId RecognizeJpeg(std::span<const std::uint8_t> bytes, CarveContext& context) {
    if (bytes.size() < 16 || !HasBytesAt(bytes, 0, "\xFF\xD8\xFF") ||
        !IsMarkerBeforeScan(bytes[3])) {
        return FT_NONE;
    }
    FileBytes file(bytes, context);
    return SegmentsReachTheScan(file) ? FT_JPG : FT_NONE;
}

FileTypeId RecognizePng(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, "\x89PNG\r\n\x1A\n") ? FT_PNG : FT_NONE;
}

FileTypeId RecognizePsd(std::span<const std::uint8_t> bytes, CarveContext&) {
    return bytes.size() >= 40 && HasBytesAt(bytes, 0, "8BPS") ? FT_PSD : FT_NONE;
}

// Classic TIFF in either byte order, and BigTIFF (version 43, 8-byte
// offsets) as libtiff writes pictures past 4 GiB or when asked.
FileTypeId RecognizeTiff(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, std::string_view("II*\0", 4)) ||
                   HasBytesAt(bytes, 0, std::string_view("MM\0*", 4)) ||
                   HasBytesAt(bytes, 0, std::string_view("II+\0\x08\0\0\0", 8)) ||
                   HasBytesAt(bytes, 0, std::string_view("MM\0+\0\x08\0\0", 8))
               ? FT_TIF
               : FT_NONE;
}

// The images of an icon follow its directory back to back, in directory
// order.
FileTypeId RecognizeIcon(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < 16 || !HasBytesAt(bytes, 0, std::string_view("\0\0\1\0", 4))) return FT_NONE;
    const std::uint16_t images = LoadLe16(bytes, 4);
    const std::uint64_t directoryEnd = kIconDirectoryHeader + kIconEntryBytes * images;
    if (images == 0 || directoryEnd > bytes.size()) return FT_NONE;
    std::uint64_t expectedOffset = directoryEnd;
    for (std::size_t i = 0; i < images; ++i) {
        const std::size_t entry = kIconDirectoryHeader + kIconEntryBytes * i;
        if (bytes[entry + 3] != 0 || LoadLe32(bytes, entry + 12) != expectedOffset) return FT_NONE;
        expectedOffset += LoadLe32(bytes, entry + 8);
    }
    return FT_ICO;
}

// The end of the IEND chunk, following the chunks from the signature on:
// each a 32-bit length, a type of four letters, its data and a checksum.
std::optional<std::uint64_t> PngEnd(FileStream& file) {
    constexpr std::uint64_t kSignatureBytes = 8;
    constexpr std::uint64_t kChunkFraming = 12;
    constexpr std::uint64_t kLongestChunk = 0x7FFFFFFF;
    const auto isLetter = [](std::uint8_t byte) {
        return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    };
    if (!file.HasBytesAt(kSignatureBytes + 4, "IHDR")) return std::nullopt;
    for (std::uint64_t offset = kSignatureBytes;;) {
        const auto length = file.Be(offset, 4);
        if (!length || *length > kLongestChunk) return std::nullopt;
        for (std::uint64_t i = 4; i < 8; ++i) {
            const auto letter = file.At(offset + i);
            if (!letter || !isLetter(*letter)) return std::nullopt;
        }
        const std::uint64_t next = offset + kChunkFraming + *length;
        if (file.HasBytesAt(offset + 4, "IEND")) {
            // The checksum must be there to be read.
            return file.At(next - 1) ? std::optional(next) : std::nullopt;
        }
        offset = next;
    }
}

// Past the trailer 3B, following the blocks from the header on: the screen
// descriptor and its colour table, then extensions and images, each a run
// of sub-blocks that an empty one ends.
std::optional<std::uint64_t> GifEnd(FileStream& file) {
    constexpr std::uint64_t kScreenDescriptorEnd = 13;
    constexpr std::uint64_t kImageDescriptorBytes = 10;
    constexpr std::uint8_t kColourTableFlag = 0x80;
    constexpr std::uint8_t kExtension = 0x21;
    constexpr std::uint8_t kImage = 0x2C;
    constexpr std::uint8_t kTrailer = 0x3B;
    const auto colourTableBytes = [](std::uint8_t packed) -> std::uint64_t {
        return (packed & kColourTableFlag) != 0 ? 3u << ((packed & 7) + 1) : 0;
    };
    const auto afterSubBlocks = [&](std::uint64_t offset) -> std::optional<std::uint64_t> {
        for (;;) {
            const auto size = file.At(offset);
            if (!size) return std::nullopt;
            offset += 1 + std::uint64_t{*size};
            if (*size == 0) return offset;
        }
    };
    const auto screen = file.At(10);
    if (!screen) return std::nullopt;
    std::optional<std::uint64_t> offset = kScreenDescriptorEnd + colourTableBytes(*screen);
    while (offset) {
        const auto block = file.At(*offset);
        if (block == kTrailer) return *offset + 1;
        if (block == kExtension) {
            offset = afterSubBlocks(*offset + 2);
        } else if (block == kImage) {
            const auto packed = file.At(*offset + 9);
            if (!packed) return std::nullopt;
            // The descriptor, the local colour table, the code size.
            offset = afterSubBlocks(*offset + kImageDescriptorBytes + colourTableBytes(*packed) + 1);
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::uint64_t FooterWalkLength(std::span<const std::uint8_t> firstSector, CarveContext& context,
                               std::string_view footer) {
    const std::uint32_t sectorSize = context.SectorBytes();
    if (const auto end = FindFooterEndingSector(firstSector, footer, sectorSize,
                                                Occurrences::kEveryOccurrence)) {
        return *end;
    }
    return MeasuringWalk(context, kPictureCap, EndAtFooterEndingSector(footer, sectorSize));
}

// A picture's own structure gives its end; where it is broken, the footer
// walk looks for the end.
std::uint64_t StructureOrFooterLength(std::span<const std::uint8_t> firstSector,
                                      CarveContext& context,
                                      std::optional<std::uint64_t> (*structureEnd)(FileStream&),
                                      std::string_view footer) {
    FileStream file(context, kPictureCap);
    return EndOrWalk(file, structureEnd(file),
                     [&] { return FooterWalkLength(firstSector, context, footer); });
}

// The end of the last image, when the whole directory lies in the bytes.
std::optional<std::uint64_t> IconEnd(std::span<const std::uint8_t> bytes) {
    const std::uint16_t images = LoadLe16(bytes, 4);
    if (bytes.size() < 6 || images == 0 ||
        kIconDirectoryHeader + kIconEntryBytes * images > bytes.size()) {
        return std::nullopt;
    }
    const std::size_t last = kIconDirectoryHeader + kIconEntryBytes * (images - 1u);
    return std::uint64_t{LoadLe32(bytes, last + 12)} + LoadLe32(bytes, last + 8);
}

// The walk for a picture whose segments break off: to the end marker that
// closes a sector, or to the next file.
std::uint64_t JpegWalkLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    const std::uint32_t sectorSize = context.SectorBytes();
    if (const auto end = FindFooterEndingSector(firstSector, kJpegEndMarker, sectorSize,
                                                Occurrences::kFirstOccurrence)) {
        return *end;
    }
    // An end marker that closes its sector is only a candidate: the walk
    // goes on to the next boundary, and a later candidate replaces it.
    std::optional<std::uint64_t> candidate;
    const std::uint64_t walked = MeasuringWalk(
        context, kPictureCap, [&](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
            // A marker past the boundary closes the file that begins there,
            // and must not replace this file's own candidate.
            if (const auto end = FindFooterEndingSector(BytesOfThisFile(chunk, sectorSize),
                                                        kJpegEndMarker, sectorSize,
                                                        Occurrences::kFirstOccurrence)) {
                candidate = chunk.offset + *end;
            }
            return std::nullopt;
        });
    return candidate ? std::min(walked, *candidate) : walked;
}

}  // namespace

const Recognizer kGifRecognizer{&RecognizeGif, {{'G'}, 1}};
const Recognizer kBmpRecognizer{&RecognizeBmp, {{'B'}, 1}};
const Recognizer kJpegRecognizer{&RecognizeJpeg, {{0xFF}, 1}};
const Recognizer kPngRecognizer{&RecognizePng, {{0x89}, 1}};
const Recognizer kPsdRecognizer{&RecognizePsd, {{'8'}, 1}};
const Recognizer kTiffRecognizer{&RecognizeTiff, {{'I', 'M'}, 2}};
const Recognizer kIconRecognizer{&RecognizeIcon, {{0x00}, 1}};

std::uint64_t GifLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    return StructureOrFooterLength(firstSector, context, &GifEnd, kGifTrailer);
}

std::uint64_t BmpLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    if (firstSector.size() < 6) return 0;
    return DeclaredLength(LoadLe32(firstSector, 2), kPictureCap, context.SectorBytes());
}

std::uint64_t JpegLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    FileStream file(context, kPictureCap);
    return EndOrWalk(file, JpegEnd(file), [&] { return JpegWalkLength(firstSector, context); });
}

std::uint64_t PngLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    return StructureOrFooterLength(firstSector, context, &PngEnd, kPngEnd);
}

std::uint64_t IconLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    if (const auto end = IconEnd(firstSector)) return *end;
    // A directory longer than the first sector is read from the first
    // 64 KiB of the file.
    const auto end = IconEnd(context.ReadFileStart());
    return end ? *end : context.SectorBytes();
}

std::uint64_t TiffLength(std::span<const std::uint8_t>, CarveContext& context) {
    if (const auto end = EndByStructure(context, kPictureCap, &TiffEnd)) return *end;
    return MeasuringWalk(context, kPictureCap);
}

std::uint64_t PsdLength(std::span<const std::uint8_t>, CarveContext& context) {
    if (const auto end = EndByStructure(context, kPictureCap, &PsdEnd)) return *end;
    return MeasuringWalk(context, kPictureCap);
}

}  // namespace korvane::signatures
