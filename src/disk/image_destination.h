#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvane::disk {

// Why an image cannot be written where the user asked, in the order the
// checks are made.
enum class DestinationProblem {
    kNone,
    kOutputIsDevice,    // the output names a block device, not a file
    kOnImagedArea,      // the output lies on the stretch being imaged, or is the source
    kTooLargeForFat32,  // FAT32 holds no file of 4 GiB or more
    kTooLargeForFat,    // FAT12 and FAT16 volumes hold at most 2 GiB
    kNotEnoughSpace,
};

// What the checks look at.
struct DestinationFacts {
    bool outputIsBlockDevice = false;
    bool onImagedArea = false;
    std::string fileSystem;                       // "FAT32", "FAT", "NTFS", ...; empty when unknown
    std::optional<std::uint64_t> availableBytes;  // nothing when the query failed
};

// The first check an image of imageBytes fails at the destination; a
// destination whose free space cannot be asked passes that check.
DestinationProblem JudgeImageDestination(const DestinationFacts& facts, std::uint64_t imageBytes);

// The facts for copying sectorCount sectors of sectorSize bytes from
// firstSector of a disk into outputPath. The output counts as lying on the
// imaged stretch when its file system sits on a partition of that disk that
// overlaps the stretch (or on the whole disk, or on a device built from
// such a partition), and when it is the disk's device or a loop device's
// backing file.
DestinationFacts GatherDestinationFacts(std::uint32_t diskNumber, std::uint64_t firstSector,
                                        std::uint64_t sectorCount, std::uint32_t sectorSize,
                                        const std::string& outputPath);

}  // namespace korvane::disk
