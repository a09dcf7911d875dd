#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::results {

// One scan remembered by the scan log's catalogue, so that a deep scan can be
// resumed: which volume or image it belonged to, how far it got and where
// its result stores are. In the file it takes 1,120 bytes, little-endian,
// with the two paths as NUL-terminated UTF-16 of 260 units each.
struct ScanLogEntry {
    std::uint32_t diskNumber = 0;  // 0 for an image
    std::uint32_t reserved = 0;
    std::uint64_t firstSector = 0;
    std::uint64_t sectorCount = 0;
    // Where the deep scan stands: the free extent being scanned (sectors
    // from the volume start; length 0 once the scan is complete), how much
    // of it is done, and the totals shown as progress.
    std::uint64_t extentStart = 0;
    std::uint64_t extentLength = 0;
    std::uint64_t extentDone = 0;
    std::uint64_t sectorsDone = 0;
    std::uint64_t filesFound = 0;
    // Free bytes of the volume when the entry was written (0 for images):
    // a volume written to since no longer matches.
    std::uint64_t volumeStamp = 0;
    // Last-write FILETIME of the image file (0 for volumes).
    std::uint64_t imageTime = 0;
    std::string imagePath;   // empty for volumes
    std::string scanFolder;  // ends with "/"

    bool operator==(const ScanLogEntry&) const = default;
};

inline constexpr std::size_t kScanLogEntryBytes = 1120;
inline constexpr std::size_t kScanLogPathUnits = 260;

// True when the path fits a path field with its terminating NUL.
bool FitsScanLogPath(std::string_view path);

// Paths too long for their field are cut (never inside a surrogate pair) so
// that the field stays terminated; callers check FitsScanLogPath first.
void EncodeScanLogEntry(const ScanLogEntry& entry,
                        std::span<std::uint8_t, kScanLogEntryBytes> bytes);
// Any bytes: a path without its NUL ends with the field, and unpaired
// surrogates become U+FFFD.
ScanLogEntry DecodeScanLogEntry(std::span<const std::uint8_t, kScanLogEntryBytes> bytes);

// The catalogue file "config": the last scan number (u64), then the entries
// back to back.
struct ScanCatalogue {
    std::uint64_t lastScanNumber = 0;
    std::vector<ScanLogEntry> entries;
};

// No one keeps this many resumable scans; a larger file is damaged and its
// further entries are not read.
inline constexpr std::size_t kMaxScanLogEntries = 65536;
inline constexpr std::size_t kMaxScanCatalogueBytes = 8 + kMaxScanLogEntries * kScanLogEntryBytes;

std::vector<std::uint8_t> EncodeScanCatalogue(const ScanCatalogue& catalogue);
// Any bytes: a file shorter than 8 bytes gives the number 0, an incomplete
// entry at the end is left out, and at most kMaxScanLogEntries are read.
ScanCatalogue DecodeScanCatalogue(std::span<const std::uint8_t> bytes);

}  // namespace korvane::results
