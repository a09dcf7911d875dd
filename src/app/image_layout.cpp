/*
 * Reads a whole-disk image's partition table into an ImageLayout of partitions and free stretches
 * in disk order. Each area gets its own stretch path, and each partition the file system
 * recognised at its start. An MBR table is read twice, in 512- and 4,096-byte sectors, and the
 * reading that recognises more file systems wins. From a layout come an image's quick-scan sources
 * and the "IMAGE@N" names of stretch paths.
 */
#include "app/image_layout.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/engine_factory.h"
#include "disk/image_stretch.h"
#include "disk/read_fully.h"

namespace korvane::app {

std::size_t ImageLayout::PartitionCount() const {
    return static_cast<std::size_t>(std::count_if(areas.begin(), areas.end(), [](const auto& area) {
        return area.kind == ImageArea::Kind::kPartition;
    }));
}

std::string ImageLayout::AreaName(const ImageArea& area) {
    // Partition 2 gives "p2"; free stretch 1 gives "free1".
    return (area.kind == ImageArea::Kind::kPartition ? "p" : "free") + std::to_string(area.number);
}

std::vector<SourceArea> QuickScanSources(const SourceArea& image, const ImageLayout& imageLayout) {
    std::vector<SourceArea> sources;
    // All partitions count, recognised or not, so the files of a lone partition keep bare paths.
    const bool named = imageLayout.PartitionCount() > 1;
    for (const ImageArea& area : imageLayout.areas) {
        // Free stretches and partitions with no quick engine are skipped.
        if (area.kind != ImageArea::Kind::kPartition ||
            ChooseEngine(area.fileSystemKind, ScanMode::kQuick).className == nullptr) {
            continue;
        }
        // Everything else of the image's source is copied, and only text, path and prefix change.
        // An image text of "disk.img" with partition 3 becomes "disk.img@3".
        SourceArea source = image;
        source.text = image.text + "@" + std::to_string(area.number);
        source.imagePath = area.stretchPath;
        if (named) source.pathPrefix = ImageLayout::AreaName(area) + "\\";
        sources.push_back(std::move(source));
    }
    return sources;
}

namespace {

// The table read in MBR sectors of one size, with its areas probed.
ImageLayout LayoutIn(const std::string& imagePath, platform::BlockReader& reader,
                     std::uint64_t imageBytes, std::uint32_t mbrSectorSize) {
    const layout::PartitionTable table = layout::ReadPartitionTable(
        [&reader](std::uint64_t offset, std::span<std::uint8_t> bytes) {
            std::uint64_t read = 0;
            disk::ReadChunked(reader, offset, bytes.data(), bytes.size(), read);
            // The callback succeeds only when every requested byte was read, so a table cut off by
            // the image's end reads as a failed read.
            return read == bytes.size();
        },
        imageBytes, mbrSectorSize);
    ImageLayout imageLayout{
        .scheme = table.scheme, .sectorSize = table.sectorSize, .notes = table.notes};
    // Free stretches are numbered 1, 2, … in the table's order, before the areas are sorted.
    std::uint32_t freeNumber = 0;
    for (const layout::FreeStretch& stretch : table.free) {
        imageLayout.areas.push_back({.kind = ImageArea::Kind::kFree,
                                     .number = ++freeNumber,
                                     .firstSector = stretch.firstSector,
                                     .sectorCount = stretch.sectorCount});
    }
    for (const layout::PartitionEntry& entry : table.partitions) {
        imageLayout.areas.push_back({.number = entry.number,
                                     .firstSector = entry.firstSector,
                                     .sectorCount = entry.sectorCount,
                                     .typeName = layout::PartitionTypeName(table.scheme, entry)});
    }
    // The sort is stable, so a free stretch and a partition that start at the same sector keep the
    // free stretch first.
    std::stable_sort(
        imageLayout.areas.begin(), imageLayout.areas.end(),
        [](const ImageArea& a, const ImageArea& b) { return a.firstSector < b.firstSector; });
    for (ImageArea& area : imageLayout.areas) {
        // Byte extents: a partition at sector 2,048 in 4,096-byte table sectors starts at byte
        // 8,388,608.
        area.stretchPath = disk::StretchPath(imagePath, area.firstSector * table.sectorSize,
                                             area.sectorCount * table.sectorSize);
        if (area.kind == ImageArea::Kind::kPartition) {
            AreaProbe probe;
            const bool probed = ReadImageProbe(area.stretchPath, probe) == platform::kSuccess;
            // A partition whose probe fails is called "none" and keeps kind kNone. Free stretches
            // are not probed and keep an empty name.
            area.fileSystem = probed ? layout::FileSystemName(probe.bytes) : "none";
            if (probed) area.fileSystemKind = layout::RecognizeFileSystem(probe.bytes);
        }
    }
    return imageLayout;
}

std::size_t RecognisedPartitions(const ImageLayout& imageLayout) {
    // Free stretches never get a kind, so this counts recognised partitions only.
    return static_cast<std::size_t>(std::count_if(
        imageLayout.areas.begin(), imageLayout.areas.end(),
        [](const auto& area) { return area.fileSystemKind != layout::FileSystemKind::kNone; }));
}

}  // namespace

std::string ImageSourceText(const std::string& imagePath) {
    const disk::ImageStretch stretch = disk::ParseStretchPath(imagePath);
    ImageLayout imageLayout;
    // A path naming the whole file, or one whose file has no readable layout, is shown unchanged.
    if (stretch.whole || ReadImageLayout(stretch.filePath, imageLayout) != platform::kSuccess) {
        return imagePath;
    }
    for (const ImageArea& area : imageLayout.areas) {
        // Only an exact string match with a stretch the current table yields gets the short name.
        // For example, free stretch 1 of "disk.img" becomes "disk.img@free:1".
        if (area.stretchPath == imagePath) {
            return stretch.filePath + (area.kind == ImageArea::Kind::kPartition ? "@" : "@free:") +
                   std::to_string(area.number);
        }
    }
    return imagePath;
}

platform::Status ReadImageLayout(const std::string& imagePath, ImageLayout& imageLayout) {
    // The layout is reset first, so any error return leaves an empty layout with scheme kNone.
    imageLayout = {};
    // Only a file or a block device is opened: opening a FIFO for reading
    // waits for a writer, forever.
    struct stat status {};
    // If stat itself fails, the path is still opened below, and the open reports the error.
    if (::stat(disk::ParseStretchPath(imagePath).filePath.c_str(), &status) == 0 &&
        !S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode)) {
        return platform::kErrorNotSupported;
    }
    std::unique_ptr<platform::BlockReader> reader;
    if (const platform::Status status = disk::OpenImageReader(imagePath, reader);
        status != platform::kSuccess) {
        return status;
    }
    std::uint64_t imageBytes = 0;
    if (const platform::Status status = reader->Size(imageBytes); status != platform::kSuccess) {
        return status;
    }
    // An MBR does not say its sector size, and an image has no drive to
    // ask: a disk of 4,096-byte sectors shows itself by the file systems
    // found where its numbers, read in such sectors, point.
    imageLayout = LayoutIn(imagePath, *reader, imageBytes, 512);
    // Only an MBR is retried in 4,096-byte sectors; GPT and tableless images keep the first
    // reading.
    if (imageLayout.scheme == layout::PartitionScheme::kMbr) {
        ImageLayout large = LayoutIn(imagePath, *reader, imageBytes, 4096);
        // The larger reading wins only with strictly more recognised partitions, so a tie keeps
        // 512.
        if (RecognisedPartitions(large) > RecognisedPartitions(imageLayout)) {
            imageLayout = std::move(large);
        }
    }
    return platform::kSuccess;
}

}  // namespace korvane::app
