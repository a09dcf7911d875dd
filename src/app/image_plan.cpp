/*
 * Plans an image of a partition or a whole disk. The sector size comes from the disk's queried
 * shape, and the plan holds the SourceArea to read, a default file name and the byte length the
 * image needs. A destination check is then turned into a message key.
 */
#include "app/image_plan.h"

#include <algorithm>

namespace korvane::app {
namespace {

std::uint32_t SectorSizeOf(const std::optional<disk::DiskShape>& shape) {
    // With no shape, or a shape reporting 0 bytes per sector, the size falls back to 512.
    return shape && shape->geometry.bytesPerSector != 0 ? shape->geometry.bytesPerSector : 512;
}

}  // namespace

ImagePlan PlanPartitionImage(const PartitionRecord& record, const std::string& sizeText,
                             MediaQueries& queries) {
    ImagePlan plan;
    plan.sectorSize =
        SectorSizeOf(queries.QueryDisk(static_cast<std::uint32_t>(record.diskNumber)));
    plan.area = {.kind = SourceArea::Kind::kDisk,
                 .text = RowNameText(record),
                 .imagePath = {},
                 .row = record.letter,
                 .diskNumber = static_cast<std::uint32_t>(record.diskNumber),
                 .firstSector = record.firstSector,
                 .sectorCount = record.sectorCount};
    plan.defaultName = std::to_string(record.letter) + " (" + record.fsName + ", " + sizeText + ")";
    // The larger of the record's total bytes and its sectors times sector size is used: 1,000
    // sectors of 4,096 bytes give 4,096,000 even when totalBytes says less.
    plan.imageBytes = std::max(record.totalBytes, record.sectorCount * plan.sectorSize);
    return plan;
}

ImagePlan PlanDiskImage(std::int32_t diskNumber, MediaQueries& queries) {
    ImagePlan plan;
    const auto shape = queries.QueryDisk(static_cast<std::uint32_t>(diskNumber));
    plan.sectorSize = SectorSizeOf(shape);
    // Without a shape, the length is 0, and so is the sector count derived from it below.
    plan.imageBytes = shape ? shape->lengthBytes : 0;
    // Disks are shown numbered from 1, so disk 0 becomes "Physical Disk 1", which is also the
    // area's text.
    plan.defaultName = "Physical Disk " + std::to_string(diskNumber + 1);
    plan.area = {.kind = SourceArea::Kind::kDisk,
                 .text = plan.defaultName,
                 .imagePath = {},
                 .row = 0,
                 .diskNumber = static_cast<std::uint32_t>(diskNumber),
                 .firstSector = 0,
                 .sectorCount = plan.imageBytes / plan.sectorSize};
    return plan;
}

std::string DestinationMessageKey(const ImagePlan& plan, const std::string& outputPath,
                                  MediaQueries& queries) {
    const disk::DestinationFacts facts =
        queries.DestinationFacts(plan.area, plan.sectorSize, outputPath);
    // Each destination problem maps to its own message key. kNone yields an empty key, meaning
    // nothing to report.
    switch (disk::JudgeImageDestination(facts, plan.imageBytes)) {
        case disk::DestinationProblem::kOutputIsDevice:
            return "MSG0222";
        case disk::DestinationProblem::kOnImagedArea:
            return "MSG0218";
        case disk::DestinationProblem::kTooLargeForFat32:
            return "MSG0220";
        case disk::DestinationProblem::kTooLargeForFat:
            return "MSG0219";
        case disk::DestinationProblem::kNotEnoughSpace:
            return "MSG0221";
        case disk::DestinationProblem::kNone:
            break;
    }
    return {};
}

}  // namespace korvane::app
