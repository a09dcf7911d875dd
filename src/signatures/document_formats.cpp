#include "signatures/document_formats.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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

// The offset past the line end (CR LF, LF or CR) at end, if there is one.
std::size_t WithLineEnd(std::span<const std::uint8_t> bytes, std::size_t end) {
    if (end < bytes.size() && bytes[end] == '\r') ++end;
    if (end < bytes.size() && bytes[end] == '\n') ++end;
    return end;
}

// Whether the bytes after a revision's "%%EOF" go on with the document: an
// incremental update, or the rest of a linearised file after the first
// page's revision, starts with an object, a cross-reference table, a
// trailer or a comment (exiftool marks its updates with one); a document
// stored in another's stream is followed by the end of that stream. Zeros,
// another document's header or an old file's remains are none of these.
bool ContinuesDocument(std::span<const std::uint8_t> after) {
    constexpr std::string_view kWhitespace(" \t\r\n\f");
    constexpr std::array<std::string_view, 5> kKeywords = {"xref", "trailer", "startxref",
                                                           "endstream", "endobj"};
    const auto text = std::find_if(after.begin(), after.end(), [&](std::uint8_t byte) {
        return kWhitespace.find(static_cast<char>(byte)) == std::string_view::npos;
    });
    if (text == after.end()) return false;
    if (*text >= '0' && *text <= '9') return true;
    const auto rest = after.subspan(static_cast<std::size_t>(text - after.begin()));
    if (*text == '%') return !HasBytesAt(rest, 0, "%PDF-");
    return std::any_of(kKeywords.begin(), kKeywords.end(),
                       [&](std::string_view keyword) { return HasBytesAt(rest, 0, keyword); });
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
    // Each revision of a PDF ends with "%%EOF" and its line end; the one
    // that nothing of the document follows ends the file. An earlier one
    // stays a candidate, which a boundary leaves standing.
    std::optional<std::uint64_t> candidate;
    bool lastRevisionFound = false;
    std::optional<std::uint64_t> trailerEnd;
    std::vector<std::uint8_t> window;
    const std::uint64_t walked = MeasuringWalk(
        context, kPdfCap, [&](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
            const std::span<const std::uint8_t> own = BytesOfThisFile(chunk, sectorSize);
            // Past the chunk, the sector after it shows how an end that
            // straddles the two goes on.
            window.assign(own.begin(), own.end());
            if (!chunk.boundarySector &&
                context.ReadLookAhead(
                    context.fileStartSector + (chunk.offset + chunk.bytes.size()) / sectorSize, 1)) {
                window.insert(window.end(), context.lookAheadBuffer.begin(),
                              context.lookAheadBuffer.end());
            }
            for (auto at = FindFirst(window, kEndOfFile); at && *at < own.size();
                 at = FindFirst(window, kEndOfFile, *at + 1)) {
                const std::size_t end = WithLineEnd(window, *at + kEndOfFile.size());
                candidate = chunk.offset + end;
                if (!ContinuesDocument(std::span(window).subspan(end))) {
                    lastRevisionFound = true;
                    return candidate;
                }
            }
            if (const auto trailer = FindLast(own, kTrailer)) {
                trailerEnd = chunk.offset + *trailer + kTrailer.size();
            }
            return std::nullopt;
        });
    if (lastRevisionFound) return walked;
    // A document cut off before its last revision ends with the last one
    // found, or at worst with its last trailer.
    return candidate.value_or(trailerEnd.value_or(walked));
}

}  // namespace korvane::signatures
