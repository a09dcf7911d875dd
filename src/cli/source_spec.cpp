/*
 * Parses SOURCE arguments by shape only, then ResolveDiskSource checks a disk or row source
 * against the machine. It turns a part:K row into a disk range through the disk enumeration, opens
 * the raw disk for its sector size and length, and fills in or bounds the range. A row source
 * holds only its row number until it is resolved, so it must be resolved before its disk and
 * sectors are used.
 */
#include "cli/source_spec.h"

#include <charconv>
#include <memory>
#include <vector>

#include "disk/disk_enumeration.h"
#include "disk/sector_device.h"
#include "platform/raw_disk.h"
#include "platform/split_text.h"

namespace korvane::cli {
namespace {

// True only when the whole text is one number that fits Number; trailing characters, an empty text
// or an out-of-range value fail.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The row of the disk enumeration that a part:K source names.
platform::Status ResolveRow(SourceSpec& source, std::string& error) {
    disk::DiskEnumeration enumeration;
    if (!enumeration.Refresh()) {
        error = "cannot list the disks for '" + source.text + "'";
        return platform::kErrorPathNotFound;
    }
    std::vector<disk::PartitionRecord> rows;
    enumeration.ListAll(rows);
    // Rows count from 1, so with 5 rows part:5 reads rows[4] and part:6 is refused; ParseSource
    // has already refused part:0.
    if (source.row > rows.size()) {
        error = "'" + source.text + "' names no row: the disk enumeration has " +
                std::to_string(rows.size()) + " rows (see 'korvane-cli disks')";
        return platform::kErrorInvalidParameter;
    }
    const disk::PartitionRecord& row = rows[source.row - 1];
    if (row.sectorCount == 0) {
        error = "'" + source.text + "' names a row without a whole sector";
        return platform::kErrorInvalidParameter;
    }
    source.kind = SourceSpec::Kind::kDisk;
    source.diskNumber = static_cast<std::uint32_t>(row.diskNumber);
    source.firstSector = row.firstSector;
    source.sectorCount = row.sectorCount;
    return platform::kSuccess;
}

}  // namespace

std::optional<SourceSpec> ParseSource(const std::string& text, std::string& error) {
    SourceSpec source;
    source.text = text;
    if (text.starts_with("part:")) {
        source.kind = SourceSpec::Kind::kRow;
        if (!ParseNumber(std::string_view(text).substr(5), source.row) || source.row == 0) {
            error = "'" + text + "' is not a source: write part:K with K a row number of "
                    "'korvane-cli disks', from 1";
            return std::nullopt;
        }
        return source;
    }
    if (!text.starts_with("disk:")) {
        source.imagePath = text;
        return source;
    }
    source.kind = SourceSpec::Kind::kDisk;
    const std::vector<std::string_view> parts = platform::SplitText(text, ':');
    const bool shapeOk = parts.size() == 2 || parts.size() == 4;
    if (!shapeOk || !ParseNumber(parts[1], source.diskNumber) ||
        (parts.size() == 4 && (!ParseNumber(parts[2], source.firstSector) ||
                               !ParseNumber(parts[3], source.sectorCount) ||
                               source.sectorCount == 0))) {
        error = "'" + text + "' is not a source: write disk:N or disk:N:FIRST:COUNT "
                "(COUNT above 0), or the path of an image file";
        return std::nullopt;
    }
    return source;
}

platform::Status ResolveDiskSource(SourceSpec& source, std::uint32_t& sectorSize,
                                   std::string& error) {
    // A row becomes a disk range here, and from then on it follows the same checks as a
    // disk:N:FIRST:COUNT source.
    if (source.kind == SourceSpec::Kind::kRow) {
        if (const auto status = ResolveRow(source, error); status != platform::kSuccess) {
            return status;
        }
    }
    std::unique_ptr<platform::RawDisk> disk;
    if (const auto status = platform::OpenRawDisk(source.diskNumber, disk);
        status != platform::kSuccess) {
        return status;
    }
    sectorSize = disk::DiskSectorSize(*disk);
    std::uint64_t length = 0;
    if (const auto status = disk->QueryLength(length); status != platform::kSuccess) return status;
    // A trailing partial sector is dropped: 1,000,000,100 bytes with 512-byte sectors give
    // 1,953,125 sectors.
    const std::uint64_t diskSectors = length / sectorSize;
    // A count of 0 comes only from disk:N, since the four-part form and resolved rows both refuse
    // 0; it takes the whole disk from sector 0.
    if (source.sectorCount == 0) {
        source.sectorCount = diskSectors;
    } else if (source.firstSector > diskSectors || source.sectorCount > diskSectors - source.firstSector) {
        error = "the range of '" + source.text + "' ends past the end of disk " +
                std::to_string(source.diskNumber) + ", which has " + std::to_string(diskSectors) +
                " sectors";
        return platform::kErrorInvalidParameter;
    }
    return platform::kSuccess;
}

}  // namespace korvane::cli
