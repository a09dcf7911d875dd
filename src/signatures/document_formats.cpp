#include "signatures/document_formats.h"

#include <array>
#include <cstring>

#include "signatures/archive_formats.h"
#include "signatures/format_bytes.h"
#include "signatures/measuring_walk.h"

namespace korvane::signatures {
namespace {

constexpr std::uint64_t kOfficeOpenXmlCap = 134'217'727;
constexpr std::uint64_t kPdfCap = 1 * kGiB;

constexpr std::string_view kLocalFileHeader("PK\x03\x04", 4);
constexpr std::string_view kCentralDirectoryHeader("PK\x01\x02", 4);
constexpr std::string_view kEndOfCentralDirectory("PK\x05\x06", 4);
constexpr std::size_t kLocalHeaderName = 30;
constexpr std::size_t kCentralHeaderName = 46;
constexpr std::size_t kContentTypesName = 31;
constexpr std::string_view kContentTypes = "[Content_Types].xml";

// The part names that make a ZIP archive a document, in the order tried.
struct PartPrefix {
    std::string_view prefix;
    FileTypeId type;
};
constexpr std::array<PartPrefix, 3> kPartPrefixes = {{
    {"word", FT_DOCX},
    {"ppt", FT_PPTX},
    {"xl", FT_XLSX},
}};

// The names are looked for in the first 20 sectors, read four at a time;
// the last bytes of a group stay in front of the next, so that a header
// signature across two groups is found.
constexpr std::uint32_t kScannedSectors = 20;
constexpr std::uint32_t kGroupSectors = 4;
constexpr std::size_t kCarriedBytes = 4;

constexpr std::string_view kEndOfFile = "%%EOF";
constexpr std::size_t kPdfHeaderBytes = 8;
constexpr std::string_view kObjectKeyword = " obj";
constexpr std::string_view kTrailer = "trailer";

FileTypeId TypeOfPartName(std::span<const std::uint8_t> bytes, std::size_t nameOffset) {
    for (const PartPrefix& part : kPartPrefixes) {
        if (HasTextAtIgnoringCase(bytes, nameOffset, part.prefix)) return part.type;
    }
    return FT_NONE;
}

// One kind of ZIP header, found in turn with the other kind.
struct HeaderCursor {
    std::string_view signature;
    std::size_t nameOffset;
    std::size_t from = 0;
    bool done = false;
};

// The type the first Office part name gives among the local and central
// headers of the bytes, up to the end of the central directory.
FileTypeId TypeOfEntries(std::span<const std::uint8_t> bytes) {
    const std::size_t end = FindFirst(bytes, kEndOfCentralDirectory).value_or(bytes.size());
    std::array<HeaderCursor, 2> cursors = {
        {{kLocalFileHeader, kLocalHeaderName}, {kCentralDirectoryHeader, kCentralHeaderName}}};
    while (!cursors[0].done || !cursors[1].done) {
        for (HeaderCursor& cursor : cursors) {
            if (cursor.done) continue;
            const auto header = FindFirst(bytes, cursor.signature, cursor.from);
            if (!header || *header > end) {
                cursor.done = true;
                continue;
            }
            if (const FileTypeId type = TypeOfPartName(bytes, *header + cursor.nameOffset);
                type != FT_NONE) {
                return type;
            }
            cursor.from = *header + cursor.signature.size();
        }
    }
    return FT_NONE;
}

FileTypeId ScanEntryNames(CarveContext& context) {
    const std::uint32_t sectorSize = context.SectorBytes();
    std::vector<std::uint8_t>& buffer = context.lookAheadBuffer;
    buffer.resize(kCarriedBytes + std::size_t{kGroupSectors} * sectorSize);
    std::size_t carried = 0;
    for (std::uint32_t group = 0; group < kScannedSectors; group += kGroupSectors) {
        std::uint32_t sectorsRead = 0;
        if (context.ReadDeviceSectors(context.currentSector + group, kGroupSectors,
                                      buffer.data() + kCarriedBytes,
                                      sectorsRead) != platform::kSuccess ||
            sectorsRead == 0) {
            return FT_NONE;
        }
        const std::span<const std::uint8_t> window(buffer.data() + kCarriedBytes - carried,
                                                   carried + std::size_t{sectorsRead} * sectorSize);
        if (const FileTypeId type = TypeOfEntries(window); type != FT_NONE) return type;
        // The device ends inside this group.
        if (sectorsRead < kGroupSectors) break;
        carried = std::min(kCarriedBytes, window.size());
        std::memmove(buffer.data() + kCarriedBytes - carried,
                     window.data() + window.size() - carried, carried);
    }
    return FT_NONE;
}

FileTypeId RecognizeOfficeOpenXml(std::span<const std::uint8_t> bytes, CarveContext& context) {
    if (bytes.size() < 31) return FT_NONE;
    if (HasBytesAt(bytes, 0, kLocalFileHeader)) {
        if (!IsPlausibleLocalHeader(bytes, context)) return FT_NONE;
    } else if (!HasBytesAt(bytes, kContentTypesName, kContentTypes)) {
        return FT_NONE;
    }
    return ScanEntryNames(context);
}

// "%PDF-1.0" to "%PDF-1.7", or "%PDF-2.0", and an indirect object ("obj")
// among the first bytes, where every PDF writer puts its first object after
// the header line and perhaps a comment of binary bytes: the version line
// alone is no document.
FileTypeId RecognizePdf(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (!HasBytesAt(bytes, 0, "%PDF-")) return FT_NONE;
    const bool version1 =
        HasBytesAt(bytes, 5, "1.") && bytes.size() > 7 && bytes[7] >= '0' && bytes[7] <= '7';
    if (!version1 && !HasBytesAt(bytes, 5, "2.0")) return FT_NONE;
    return FindFirst(bytes, kObjectKeyword, kPdfHeaderBytes) ? FT_PDF : FT_NONE;
}

}  // namespace

// The content-types part may begin the sector without its header.
const Recognizer kOfficeOpenXmlRecognizer{&RecognizeOfficeOpenXml, kAnyFirstByte};
const Recognizer kPdfRecognizer{&RecognizePdf, {{'%'}, 1}};

std::uint64_t OfficeOpenXmlLength(std::span<const std::uint8_t>, CarveContext& context) {
    return EndOfCentralDirectoryLength(context, kOfficeOpenXmlCap);
}

std::uint64_t PdfLength(std::span<const std::uint8_t>, CarveContext& context) {
    const std::uint32_t sectorSize = context.SectorBytes();
    // Each revision of a PDF ends with "%%EOF"; the last one ends the file.
    return MeasuringWalk(
        context, kPdfCap, [&](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
            if (const auto end = FindLastOfThisFile(chunk, kEndOfFile, sectorSize)) {
                return chunk.offset + *end + kEndOfFile.size();
            }
            if (const auto trailer = FindLastOfThisFile(chunk, kTrailer, sectorSize)) {
                return chunk.offset + *trailer + kTrailer.size();
            }
            return std::nullopt;
        });
}

}  // namespace korvane::signatures
