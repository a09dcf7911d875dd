#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/engine_factory.h"
#include "platform/errors.h"

namespace korvane::app {

// What a user picked to scan or image: an image file, a sector range of a
// disk of the platform disk table, or a row of the disk enumeration (which
// names a sector range once resolved).
struct SourceArea {
    enum class Kind { kImage, kDisk, kRow } kind = Kind::kImage;
    std::string text;       // as the user named it, for messages
    std::string imagePath;  // kImage
    // kImage: partition N, or free stretch K, of the image's partition
    // table (0: neither); resolved into the stretch's path when probed.
    std::uint32_t imagePartition = 0;
    std::uint32_t imageFreeStretch = 0;
    // Put before the folder path of every file found here: "p2\" for a
    // partition scanned together with others of its disk.
    std::string pathPrefix;
    std::uint32_t row = 0;  // kRow, 1-based
    std::uint32_t diskNumber = 0;
    std::uint64_t firstSector = 0;
    std::uint64_t sectorCount = 0;  // 0 with kDisk: the whole disk
};

// Turns a row source into the sector range of its row; opens the disk of a
// disk source for its sector size and length, fills the sector count of a
// whole-disk source, and refuses a range that ends past the disk or a row
// that does not exist (kErrorInvalidParameter, with the reason in error).
platform::Status ResolveDiskArea(SourceArea& source, std::uint32_t& sectorSize, std::string& error);

// A source and the first 16 KiB of its area, read as the factory reads
// them to recognise the file system.
struct ProbedSource {
    SourceArea source;
    AreaProbe probe;
    // Bytes of the area: the image, or the sectors of the disk range.
    std::uint64_t areaBytes = 0;
    // False when the area is shorter than a probe; probe holds what there
    // is, and no engine can be made for it.
    bool complete = true;
};

// A probe, or why there is none: status is kErrorInvalidParameter with the
// reason in error for a source that names nothing (a row or range that does
// not exist, a partition the image's table does not have); kErrorNotSupported with the reason in
// error for a source that cannot be read as sectors (a folder, a FIFO, a character device: anything
// but a regular file or a block device, told without opening it); otherwise
// the error of opening or reading the source.
struct ProbeOutcome {
    std::optional<ProbedSource> probed;
    platform::Status status = platform::kSuccess;
    std::string error;
};
ProbeOutcome ProbeSourceArea(SourceArea source);

// Why no engine can be made for a source shorter than a probe.
std::string TooShortReason(const ProbedSource& probed);

}  // namespace korvane::app
