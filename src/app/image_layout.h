#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/source_area.h"
#include "layout/file_system_recognition.h"
#include "layout/partition_table.h"
#include "platform/errors.h"

namespace korvane::app {

// A partition or an unallocated stretch of a whole-disk image: a source of
// its own, as the rows of a real disk are.
struct ImageArea {
    enum class Kind { kPartition, kFree } kind = Kind::kPartition;
    // The partition's number in its table, or the free stretch's running
    // number from 1.
    std::uint32_t number = 0;
    std::uint64_t firstSector = 0;  // in sectors of the table
    std::uint64_t sectorCount = 0;
    // What the table says the partition holds (empty for a free stretch),
    // and the file system recognised at its start ("NTFS", "FAT32", "none").
    std::string typeName;
    std::string fileSystem;
    layout::FileSystemKind fileSystemKind = layout::FileSystemKind::kNone;
    // The image path the engines take for this stretch.
    std::string stretchPath;
};

// The partition table of an image and its areas in disk order.
struct ImageLayout {
    layout::PartitionScheme scheme = layout::PartitionScheme::kNone;
    std::uint32_t sectorSize = 512;
    std::vector<ImageArea> areas;
    std::vector<std::string> notes;  // what was wrong with the table

    std::size_t PartitionCount() const;
    // "p2", or "free1" for a free stretch: how paths and listings name it.
    static std::string AreaName(const ImageArea& area);
};

// The partitions of an image that a quick scan reads, each as a source of
// its own; their files' paths start with the partition's name when the
// table has more than one partition.
std::vector<SourceArea> QuickScanSources(const SourceArea& image, const ImageLayout& imageLayout);

// How a user names the image path an engine took: "IMAGE@N" or
// "IMAGE@free:K" for a stretch that still is that area of the image's
// table, the path itself otherwise.
std::string ImageSourceText(const std::string& imagePath);

// Reads the table of an image file; no table (a volume image) leaves the
// scheme at kNone. kErrorNotSupported, without opening it, for what is
// neither a file nor a block device (a FIFO, a folder); the error of
// opening or sizing the file otherwise.
platform::Status ReadImageLayout(const std::string& imagePath, ImageLayout& imageLayout);

}  // namespace korvane::app
