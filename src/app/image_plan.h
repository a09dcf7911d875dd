#pragma once

#include <cstdint>
#include <string>

#include "app/media_listing.h"

namespace korvane::app {

// What a copy into an image file takes from the media list: the area, the
// name the save dialog offers and the bytes the destination must hold.
struct ImagePlan {
    SourceArea area;
    std::string defaultName;
    std::uint64_t imageBytes = 0;
    std::uint32_t sectorSize = 512;
};

// A partition row: "1 (NTFS, 14.90 GB)" from the running number, the file
// system and sizeText (the size text of the record's total bytes). The
// image holds the whole partition, which may be larger than what its file
// system reports.
ImagePlan PlanPartitionImage(const PartitionRecord& record, const std::string& sizeText,
                             MediaQueries& queries);
// A disk node: "Physical Disk 1" for disk 0; the image holds the whole
// disk, and a destination anywhere on it is refused like one on the
// imaged partition.
ImagePlan PlanDiskImage(std::int32_t diskNumber, MediaQueries& queries);

// The message key of the first destination check the image fails, in the
// order: written onto a device or onto the imaged partition (MSG0222,
// MSG0218), a FAT32 volume and an image of 4 GiB or more (MSG0220), a FAT12
// or FAT16 volume and more than 2 GiB (MSG0219), not more free space than
// the image (MSG0221, passed when the space cannot be asked). Empty when
// the destination will do.
std::string DestinationMessageKey(const ImagePlan& plan, const std::string& outputPath,
                                  MediaQueries& queries);

}  // namespace korvane::app
