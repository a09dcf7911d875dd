#include "signatures/compound_document.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/little_endian.h"
#include "signatures/format_bytes.h"
#include "signatures/measuring_walk.h"

namespace korvane::signatures {
namespace {

using platform::LoadLe16;
using platform::LoadLe32;

constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Header fields.
constexpr std::size_t kSectorShift = 30;
constexpr std::size_t kFatSectorCount = 44;
constexpr std::size_t kFirstDirectorySector = 48;
constexpr std::size_t kMiniFatSectorCount = 64;
constexpr std::size_t kFirstDifatSector = 68;
constexpr std::size_t kDifatSectorCount = 72;
constexpr std::size_t kHeaderDifat = 76;
constexpr std::uint32_t kHeaderDifatEntries = 109;

// Allocation tables are read as 128 entries per sector; a DIFAT sector
// holds 127 table sector numbers and the number of the next DIFAT sector.
constexpr std::uint32_t kEntriesPerFatSector = 128;
constexpr std::uint32_t kFatSectorsPerDifatSector = 127;
constexpr std::uint32_t kFreeEntry = 0xFFFFFFFF;
constexpr std::uint32_t kFirstSpecialSector = 0xFFFFFFFC;
constexpr std::uint64_t kCompoundFileCap = 134'217'727;

// The stream that opens a Word document, and a BIFF8 beginning-of-file
// record, which opens an Excel workbook stream.
constexpr std::uint16_t kWordIdentifier = 0xA5EC;
constexpr std::array<std::uint16_t, 3> kBiff8Start = {0x0809, 0x0010, 0x0600};

constexpr std::size_t kRootClassId = 80;
constexpr std::string_view kOleClassSuffix("\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 12);
constexpr std::string_view kWordClass("\x06\x09\x02\x00", 4);
constexpr std::string_view kExcelClass("\x20\x08\x02\x00", 4);
constexpr std::string_view kExcel5Class("\x10\x08\x02\x00", 4);
constexpr std::string_view kPowerPointClass(
    "\x10\x8D\x81\x64\x9B\x4F\xCF\x11\x86\xEA\x00\xAA\x00\xB9\x29\xE8", 16);

constexpr std::size_t kDirectoryEntryBytes = 128;
struct StreamName {
    std::string_view name;
    FileTypeId type;
};
constexpr std::array<StreamName, 3> kStreamNames = {{
    {"WordDocument", FT_DOC},
    {"Workbook", FT_XLS},
    {"PowerPoint Document", FT_PPT},
}};

// Word's class-information stream, which lies near the end of its files.
constexpr std::string_view kClassInfoHeader("\x01\x00\xFE\xFF\x03\x0A", 6);
constexpr std::string_view kWordClassName = "Microsoft Office Word \xCE\xC4\xB5\xB5";

// A directory entry's UTF-16 name begins with the name, compared without
// regard to case.
bool NameBeginsWith(std::span<const std::uint8_t> entry, std::string_view name) {
    if (entry.size() < 2 * name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const std::uint16_t unit = LoadLe16(entry, 2 * i);
        if (unit >= 0x80 || std::tolower(unit) != std::tolower(name[i])) return false;
    }
    return true;
}

FileTypeId TypeOfRootClass(std::span<const std::uint8_t> directory) {
    if (HasBytesAt(directory, kRootClassId + 4, kOleClassSuffix)) {
        if (HasBytesAt(directory, kRootClassId, kWordClass)) return FT_DOC;
        if (HasBytesAt(directory, kRootClassId, kExcelClass) ||
            HasBytesAt(directory, kRootClassId, kExcel5Class)) {
            return FT_XLS;
        }
    }
    return HasBytesAt(directory, kRootClassId, kPowerPointClass) ? FT_PPT : FT_NONE;
}

FileTypeId TypeOfStreamNames(std::span<const std::uint8_t> directory) {
    for (std::size_t entry = 0; entry + kDirectoryEntryBytes <= directory.size();
         entry += kDirectoryEntryBytes) {
        for (const StreamName& stream : kStreamNames) {
            if (NameBeginsWith(directory.subspan(entry), stream.name)) return stream.type;
        }
    }
    return FT_NONE;
}

// Compound-file sector k is taken to be the device sector k + 1 after the
// header.
std::uint64_t DeviceSector(std::uint64_t headerSector, std::uint32_t compoundSector) {
    return headerSector + 1 + compoundSector;
}

FileTypeId RecognizeCompoundDocument(std::span<const std::uint8_t> bytes, CarveContext& context) {
    if (!HasBytesAt(bytes, 0, kSignature)) return FT_NONE;
    // What cannot be read leaves a compound file of unknown application.
    if (!context.ReadLookAhead(context.currentSector + 1, 1)) return FT_OLE;
    const std::span<const std::uint8_t> afterHeader(context.lookAheadBuffer);
    if (LoadLe16(afterHeader, 0) == kWordIdentifier) return FT_DOC;
    if (LoadLe16(afterHeader, 0) == kBiff8Start[0] && LoadLe16(afterHeader, 2) == kBiff8Start[1] &&
        LoadLe16(afterHeader, 4) == kBiff8Start[2]) {
        return FT_XLS;
    }
    if (!context.ReadLookAhead(
            DeviceSector(context.currentSector, LoadLe32(bytes, kFirstDirectorySector)), 1)) {
        return FT_OLE;
    }
    const std::span<const std::uint8_t> directory(context.lookAheadBuffer);
    if (const FileTypeId type = TypeOfRootClass(directory); type != FT_NONE) return type;
    if (const FileTypeId type = TypeOfStreamNames(directory); type != FT_NONE) return type;
    return FT_OLE;
}

// The number of the last allocation table sector, as the DIFAT chain names
// it; a chain that cannot be followed ends the search with the number last
// named.
std::uint32_t LastFatSectorFromDifat(std::span<const std::uint8_t> header, std::uint32_t fatSectors,
                                     std::uint32_t difatSectors, CarveContext& context) {
    const std::uint32_t remainder = (fatSectors - kHeaderDifatEntries) % kFatSectorsPerDifatSector;
    const std::uint32_t lastEntry = remainder == 0 ? kFatSectorsPerDifatSector - 1 : remainder - 1;
    std::uint32_t sector = LoadLe32(header, kFirstDifatSector);
    for (std::uint32_t i = 0; i < difatSectors; ++i) {
        if (!context.ReadLookAhead(DeviceSector(context.fileStartSector, sector), 1)) break;
        const std::span<const std::uint8_t> difat(context.lookAheadBuffer);
        if (i == difatSectors - 1) return LoadLe32(difat, 4 * std::size_t{lastEntry});
        sector = LoadLe32(difat, 4 * std::size_t{kFatSectorsPerDifatSector});
        if (sector >= kFirstSpecialSector) break;
    }
    return sector;
}

}  // namespace

const Recognizer kCompoundDocumentRecognizer{&RecognizeCompoundDocument, {{0xD0}, 1}};

std::uint64_t CompoundFileSizeFromHeader(std::span<const std::uint8_t> header,
                                         CarveContext& context) {
    const std::uint16_t shift = LoadLe16(header, kSectorShift);
    if (shift != 9 && shift != 12) return 0;
    const std::uint32_t fatSectors = LoadLe32(header, kFatSectorCount);
    const std::uint32_t difatSectors = LoadLe32(header, kDifatSectorCount);
    const std::uint32_t limit = (0xFFFFFFFAu >> (shift - 2)) + 1;
    const std::uint32_t difatLimit = limit / ((1u << (shift - 2)) - 1) + 1;
    if (fatSectors > limit || LoadLe32(header, kMiniFatSectorCount) > limit ||
        difatSectors > difatLimit || (difatSectors != 0 && fatSectors < kHeaderDifatEntries)) {
        return 0;
    }
    // Without DIFAT sectors the header's own list names every table sector;
    // a count it cannot hold names none.
    if (difatSectors == 0 && (fatSectors == 0 || fatSectors > kHeaderDifatEntries)) return 0;
    const std::uint32_t lastFatSector =
        difatSectors == 0 ? LoadLe32(header, kHeaderDifat + 4 * (std::size_t{fatSectors} - 1))
                          : LastFatSectorFromDifat(header, fatSectors, difatSectors, context);
    // A last table sector that cannot be read leaves the length unknown: the
    // walk measures the file instead.
    if (!context.ReadLookAhead(DeviceSector(context.fileStartSector, lastFatSector), 1)) return 0;
    const std::span<const std::uint8_t> fat(context.lookAheadBuffer);
    std::uint32_t freeAtEnd = 0;
    while (freeAtEnd < kEntriesPerFatSector &&
           LoadLe32(fat, 4 * std::size_t{kEntriesPerFatSector - 1 - freeAtEnd}) == kFreeEntry) {
        ++freeAtEnd;
    }
    const std::uint64_t sectors = std::uint64_t{fatSectors} * kEntriesPerFatSector + 1 - freeAtEnd;
    return std::min(sectors * context.SectorBytes(), kCompoundFileCap);
}

std::uint64_t CompoundDocumentLength(std::span<const std::uint8_t> firstSector,
                                     CarveContext& context) {
    if (const std::uint64_t size = CompoundFileSizeFromHeader(firstSector, context)) return size;
    const std::uint32_t sectorSize = context.SectorBytes();
    return MeasuringWalk(context, kCompoundFileCap,
                         [&](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
                             if (!FindFirst(chunk.bytes, kClassInfoHeader)) return std::nullopt;
                             const auto name = FindFirst(chunk.bytes, kWordClassName);
                             if (!name) return std::nullopt;
                             const std::uint64_t end = chunk.offset + *name + kWordClassName.size();
                             return (end + sectorSize - 1) / sectorSize * sectorSize;
                         });
}

}  // namespace korvane::signatures
