/*
 * Turns the scan log's catalogue into bytes and back. The catalogue is a little-endian u64 last
 * scan number followed by fixed 1,120-byte entries, each holding integers at fixed offsets and two
 * zero-padded UTF-16LE path fields. EncodeScanCatalogue sizes one buffer for all entries and fills
 * each slot with EncodeScanLogEntry. DecodeScanCatalogue cuts the bytes into whole slots and reads
 * each with DecodeScanLogEntry. StorePath and LoadPath move a path between UTF-8 and its field.
 */
#include "results/scan_log_entry.h"

#include <algorithm>

#include "platform/little_endian.h"
#include "platform/text_encoding.h"

namespace korvane::results {
namespace {

using platform::LoadLe32;
using platform::LoadLe64;
using platform::StoreLe32;
using platform::StoreLe64;

// The integer fields in file order: two 4-byte fields, then 8-byte fields every 8 bytes from
// offset 8 to 72. The two 520-byte path fields follow at 80 and 600.
constexpr std::size_t kDiskNumberOffset = 0;
constexpr std::size_t kReservedOffset = 4;
constexpr std::size_t kFirstSectorOffset = 8;
constexpr std::size_t kSectorCountOffset = 16;
constexpr std::size_t kExtentStartOffset = 24;
constexpr std::size_t kExtentLengthOffset = 32;
constexpr std::size_t kExtentDoneOffset = 40;
constexpr std::size_t kSectorsDoneOffset = 48;
constexpr std::size_t kFilesFoundOffset = 56;
constexpr std::size_t kVolumeStampOffset = 64;
constexpr std::size_t kImageTimeOffset = 72;
constexpr std::size_t kImagePathOffset = 80;
constexpr std::size_t kScanFolderOffset = 600;
// These checks tie the layout together: 80 + 260 × 2 = 600 and 600 + 520 = 1,120. Changing a path
// length or an offset without the others fails to build instead of letting fields overlap.
static_assert(kScanFolderOffset == kImagePathOffset + kScanLogPathUnits * 2);
static_assert(kScanLogEntryBytes == kScanFolderOffset + kScanLogPathUnits * 2);

// Size of the u64 last scan number that comes before the entries.
constexpr std::size_t kNumberBytes = 8;

void StorePath(std::string_view path, std::uint8_t* field) {
    std::u16string units = platform::Utf8ToUtf16(path);
    // The kept length leaves one unit for the NUL. A 300-unit path keeps units 0 to 258, or only
    // 258 units when unit 258 is a high surrogate whose low half would be cut off.
    if (units.size() >= kScanLogPathUnits) {
        std::size_t keep = kScanLogPathUnits - 1;
        if (units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;
        units.resize(keep);
    }
    // The whole field is zeroed first, so the unit after the path is its terminator and the
    // padding holds only zeros.
    std::fill(field, field + kScanLogPathUnits * 2, 0);
    for (std::size_t i = 0; i < units.size(); ++i) {
        platform::StoreLe16(field + 2 * i, static_cast<std::uint16_t>(units[i]));
    }
}

// Counts units up to the first zero one; a field without any zero yields all 260 units.
std::string LoadPath(const std::uint8_t* field) {
    std::size_t units = 0;
    while (units < kScanLogPathUnits && platform::LoadLe16(field + 2 * units) != 0) ++units;
    return platform::Utf16LeToUtf8(field, units);
}

}  // namespace

bool FitsScanLogPath(std::string_view path) {
    // Strictly less than 260: a 259-unit path fits with its NUL, a 260-unit one does not.
    return platform::Utf16Length(path) < kScanLogPathUnits;
}

// Fields are written at their fixed offsets; reserved is copied through as the entry holds it.
void EncodeScanLogEntry(const ScanLogEntry& entry,
                        std::span<std::uint8_t, kScanLogEntryBytes> bytes) {
    std::uint8_t* out = bytes.data();
    StoreLe32(out + kDiskNumberOffset, entry.diskNumber);
    StoreLe32(out + kReservedOffset, entry.reserved);
    StoreLe64(out + kFirstSectorOffset, entry.firstSector);
    StoreLe64(out + kSectorCountOffset, entry.sectorCount);
    StoreLe64(out + kExtentStartOffset, entry.extentStart);
    StoreLe64(out + kExtentLengthOffset, entry.extentLength);
    StoreLe64(out + kExtentDoneOffset, entry.extentDone);
    StoreLe64(out + kSectorsDoneOffset, entry.sectorsDone);
    StoreLe64(out + kFilesFoundOffset, entry.filesFound);
    StoreLe64(out + kVolumeStampOffset, entry.volumeStamp);
    StoreLe64(out + kImageTimeOffset, entry.imageTime);
    StorePath(entry.imagePath, out + kImagePathOffset);
    StorePath(entry.scanFolder, out + kScanFolderOffset);
}

ScanLogEntry DecodeScanLogEntry(std::span<const std::uint8_t, kScanLogEntryBytes> bytes) {
    const std::uint8_t* in = bytes.data();
    return {.diskNumber = LoadLe32(in + kDiskNumberOffset),
            .reserved = LoadLe32(in + kReservedOffset),
            .firstSector = LoadLe64(in + kFirstSectorOffset),
            .sectorCount = LoadLe64(in + kSectorCountOffset),
            .extentStart = LoadLe64(in + kExtentStartOffset),
            .extentLength = LoadLe64(in + kExtentLengthOffset),
            .extentDone = LoadLe64(in + kExtentDoneOffset),
            .sectorsDone = LoadLe64(in + kSectorsDoneOffset),
            .filesFound = LoadLe64(in + kFilesFoundOffset),
            .volumeStamp = LoadLe64(in + kVolumeStampOffset),
            .imageTime = LoadLe64(in + kImageTimeOffset),
            .imagePath = LoadPath(in + kImagePathOffset),
            .scanFolder = LoadPath(in + kScanFolderOffset)};
}

std::vector<std::uint8_t> EncodeScanCatalogue(const ScanCatalogue& catalogue) {
    // One zero-filled buffer of 8 bytes plus 1,120 per entry; two entries give 2,248 bytes, and
    // each entry is encoded into its own fixed-size slice.
    std::vector<std::uint8_t> bytes(kNumberBytes + catalogue.entries.size() * kScanLogEntryBytes);
    StoreLe64(bytes.data(), catalogue.lastScanNumber);
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        EncodeScanLogEntry(
            catalogue.entries[i],
            std::span<std::uint8_t, kScanLogEntryBytes>(
                bytes.data() + kNumberBytes + i * kScanLogEntryBytes, kScanLogEntryBytes));
    }
    return bytes;
}

ScanCatalogue DecodeScanCatalogue(std::span<const std::uint8_t> bytes) {
    ScanCatalogue catalogue;
    catalogue.lastScanNumber = LoadLe64(bytes, 0);
    // Eight bytes or fewer hold no entry.
    if (bytes.size() <= kNumberBytes) return catalogue;
    const std::span<const std::uint8_t> entries = bytes.subspan(kNumberBytes);
    // Only whole entries are read: 8 + 2,500 bytes give two entries, and the trailing 260 bytes
    // are ignored.
    const std::size_t count = std::min(entries.size() / kScanLogEntryBytes, kMaxScanLogEntries);
    catalogue.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        catalogue.entries.push_back(DecodeScanLogEntry(
            entries.subspan(i * kScanLogEntryBytes).first<kScanLogEntryBytes>()));
    }
    return catalogue;
}

}  // namespace korvane::results
