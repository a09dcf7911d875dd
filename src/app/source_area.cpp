/*
 * Turns what a user named as a source into a readable area and reads its first probe bytes.
 * ProbeSourceArea is the entry point. For an image, it first refuses by name a path that cannot
 * hold sectors, then swaps a chosen partition or free stretch for that stretch's path, then reads
 * the image probe. For a disk or row source, ResolveDiskArea first turns a row into its disk
 * range, then checks the range against the disk's length before the volume probe is read at the
 * first sector. An area shorter than a probe still yields a result, marked incomplete.
 */
#include "app/source_area.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "app/image_layout.h"
#include "disk/disk_enumeration.h"
#include "disk/image_stretch.h"
#include "disk/sector_device.h"
#include "platform/raw_disk.h"

namespace korvane::app {
namespace {

// The row of the disk enumeration that a row source names.
platform::Status ResolveRow(SourceArea& source, std::string& error) {
    disk::DiskEnumeration enumeration;
    if (!enumeration.Refresh()) {
        error = "cannot list the disks for '" + source.text + "'";
        return platform::kErrorPathNotFound;
    }
    std::vector<disk::PartitionRecord> rows;
    enumeration.ListAll(rows);
    // Rows are 1-based: with 3 rows, row 3 reads rows[2] and row 4 is refused here.
    if (source.row > rows.size()) {
        error = "'" + source.text + "' names no row: the disk enumeration has " +
                std::to_string(rows.size()) + " rows (see 'korvane-cli disks')";
        return platform::kErrorInvalidParameter;
    }
    const disk::PartitionRecord& row = rows[source.row - 1];
    // Refused because ResolveDiskArea reads a zero sector count as the whole disk, so such a row
    // would silently widen to its entire disk.
    if (row.sectorCount == 0) {
        error = "'" + source.text + "' names a row without a whole sector";
        return platform::kErrorInvalidParameter;
    }
    // From here on the source is a plain disk range, so later steps never consult the row again.
    source.kind = SourceArea::Kind::kDisk;
    source.diskNumber = static_cast<std::uint32_t>(row.diskNumber);
    source.firstSector = row.firstSector;
    source.sectorCount = row.sectorCount;
    return platform::kSuccess;
}

// Why an image path names nothing that can be scanned, empty when it can be:
// only a regular file or a block device holds sectors that can be read and
// read again. Asked of the name alone, before any opening: opening a FIFO
// for reading waits for a writer, forever.
std::string UnscannableReason(const std::string& path, const std::string& text) {
    struct stat status {};
    // stat follows symbolic links, so a link to an image file is judged by the file it points to.
    if (::stat(path.c_str(), &status) != 0) return {};  // opening says why
    const auto refuse = [&text](const std::string& what, const std::string& hint) {
        return "'" + text + "' is " + what + ", not a disk image: " + hint;
    };
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) return {};
    if (S_ISDIR(status.st_mode)) {
        return refuse("a folder",
                      "name an image file inside it, or a disk as disk:N (see "
                      "'korvane-cli disks')");
    }
    const std::string copyHint =
        "its bytes cannot be read twice; copy them into an image file first and scan that";
    if (S_ISFIFO(status.st_mode)) return refuse("a FIFO (named pipe)", copyHint);
    if (S_ISSOCK(status.st_mode)) return refuse("a socket", copyHint);
    if (S_ISCHR(status.st_mode)) {
        return refuse("a character device",
                      "name an image file, or a disk as disk:N (see "
                      "'korvane-cli disks')");
    }
    // Any remaining file type that stat reports lands here.
    return refuse("no regular file", "name an image file, or a disk as disk:N");
}

// Turns a source naming a partition or free stretch of an image into the
// stretch's path.
platform::Status ResolveImageArea(SourceArea& source, std::string& error) {
    // With neither number set, the image path is used as it stands; this also makes a second call
    // on an already resolved source do nothing.
    if (source.imagePartition == 0 && source.imageFreeStretch == 0) return platform::kSuccess;
    ImageLayout imageLayout;
    if (const auto status = ReadImageLayout(source.imagePath, imageLayout);
        status != platform::kSuccess) {
        return status;
    }
    // If both numbers are set, the partition wins and the free stretch number is ignored.
    const bool partition = source.imagePartition != 0;
    const std::uint32_t number = partition ? source.imagePartition : source.imageFreeStretch;
    std::string names;
    for (const ImageArea& area : imageLayout.areas) {
        if ((area.kind == ImageArea::Kind::kPartition) != partition) continue;
        if (area.number == number) {
            // Both numbers are cleared so the source now reads as a plain image path.
            source.imagePath = area.stretchPath;
            source.imagePartition = 0;
            source.imageFreeStretch = 0;
            return platform::kSuccess;
        }
        // Collects the numbers of every area of the wanted kind for the message, e.g. "1, 2, 5";
        // it is only shown when none matched.
        names += (names.empty() ? "" : ", ") + std::to_string(area.number);
    }
    error =
        "'" + source.text + "' names no " + (partition ? "partition" : "free stretch") +
        " of the image: " +
        (names.empty()
             ? std::string("it has none")
             : std::string(partition ? "its partitions are " : "its free stretches are ") + names) +
        " (see 'korvane-cli probe " + source.imagePath + "')";
    return platform::kErrorInvalidParameter;
}

}  // namespace

platform::Status ResolveDiskArea(SourceArea& source, std::uint32_t& sectorSize,
                                 std::string& error) {
    if (source.kind == SourceArea::Kind::kRow) {
        if (const auto status = ResolveRow(source, error); status != platform::kSuccess) {
            return status;
        }
    }
    // The disk is opened only to learn its sector size and length; it closes when the pointer
    // leaves scope.
    std::unique_ptr<platform::RawDisk> disk;
    if (const auto status = platform::OpenRawDisk(source.diskNumber, disk);
        status != platform::kSuccess) {
        return status;
    }
    sectorSize = disk::DiskSectorSize(*disk);
    std::uint64_t length = 0;
    if (const auto status = disk->QueryLength(length); status != platform::kSuccess) return status;
    // The sector count rounds down: 1,000,000,000 bytes at 512 bytes per sector gives 1,953,125
    // sectors, and a trailing partial sector is dropped.
    const std::uint64_t diskSectors = length / sectorSize;
    // The range check subtracts rather than adding firstSector and sectorCount, so it cannot
    // overflow. Example: first 100, count 50 on a 120-sector disk gives 50 > 20, refused.
    if (source.sectorCount == 0) {
        source.sectorCount = diskSectors;
    } else if (source.firstSector > diskSectors ||
               source.sectorCount > diskSectors - source.firstSector) {
        error = "the range of '" + source.text + "' ends past the end of disk " +
                std::to_string(source.diskNumber) + ", which has " + std::to_string(diskSectors) +
                " sectors";
        return platform::kErrorInvalidParameter;
    }
    return platform::kSuccess;
}

// The source is taken by value; the resolved copy ends up in the outcome, and the caller's source
// is left as it was.
ProbeOutcome ProbeSourceArea(SourceArea source) {
    ProbeOutcome outcome;
    ProbedSource probed;
    platform::Status status;
    if (source.kind == SourceArea::Kind::kImage) {
        outcome.error =
            UnscannableReason(disk::ParseStretchPath(source.imagePath).filePath, source.text);
        if (!outcome.error.empty()) {
            outcome.status = platform::kErrorNotSupported;
            return outcome;
        }
        if (const auto resolved = ResolveImageArea(source, outcome.error);
            resolved != platform::kSuccess) {
            outcome.status = resolved;
            return outcome;
        }
        status = ReadImageProbe(source.imagePath, probed.probe);
        probed.areaBytes = probed.probe.sourceBytes;
    } else {
        // This default survives only if ResolveDiskArea returns before it opens the disk.
        std::uint32_t diskSectorSize = 512;
        status = ResolveDiskArea(source, diskSectorSize, outcome.error);
        // Only an invalid-parameter status that carries a reason means the source names nothing.
        // Other failures drop any text and are handled by the status check below.
        if (status == platform::kErrorInvalidParameter && !outcome.error.empty()) {
            outcome.status = status;
            return outcome;
        }
        outcome.error.clear();
        if (status == platform::kSuccess) {
            status = ReadVolumeProbe(source.diskNumber, source.firstSector, probed.probe);
        }
        // E.g. 2048 sectors of 512 bytes give 1,048,576 area bytes.
        probed.areaBytes = source.sectorCount * diskSectorSize;
    }
    // End of file means the area is shorter than a probe; that case is still answered, flagged
    // incomplete, and every other failure ends here.
    if (status != platform::kSuccess && status != platform::kErrorHandleEof) {
        outcome.status = status;
        return outcome;
    }
    probed.complete = status == platform::kSuccess;
    probed.source = std::move(source);
    outcome.probed = std::move(probed);
    return outcome;
}

std::string TooShortReason(const ProbedSource& probed) {
    return "the source holds " + std::to_string(probed.probe.bytesRead) +
           " bytes, fewer than the " + std::to_string(kProbeBytes) +
           " needed to recognise it, so no engine can be made";
}

}  // namespace korvane::app
