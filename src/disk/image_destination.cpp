/*
 * Decides whether an image of a given size may be written to an output path.
 * GatherDestinationFacts asks the platform whether the output is a block device, whether it
 * overlaps the imaged stretch, what its file system is and how much space is free.
 * JudgeImageDestination then turns those facts into the first problem found. Facts that cannot be
 * queried keep values that let their check pass.
 */
#include "disk/image_destination.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "disk/path_on_source.h"
#include "platform/disk_table.h"
#include "platform/path_devices.h"
#include "platform/volume_info.h"

namespace korvane::disk {
namespace {

// FAT32 stores a file's size in 32 bits.
constexpr std::uint64_t kFat32LargestFile = 4294967295;
constexpr std::uint64_t kFatLargestImage = 2147483648;

// Casting through unsigned char keeps std::toupper defined for bytes above 127.
std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

DestinationProblem JudgeImageDestination(const DestinationFacts& facts, std::uint64_t imageBytes) {
    if (facts.outputIsBlockDevice) return DestinationProblem::kOutputIsDevice;
    if (facts.onImagedArea) return DestinationProblem::kOnImagedArea;
    const std::string fileSystem = UpperCase(facts.fileSystem);
    // FAT32 is tested before the plain FAT substring, since "FAT32" also contains "FAT". A name
    // such as "exfat" upper-cases to "EXFAT" and skips both limits. The limits are strict, so an
    // image of exactly kFat32LargestFile bytes passes.
    if (fileSystem.find("FAT32") != std::string::npos) {
        if (imageBytes > kFat32LargestFile) return DestinationProblem::kTooLargeForFat32;
    } else if (fileSystem.find("FAT") != std::string::npos && fileSystem != "EXFAT") {
        // exFAT has no such limit.
        if (imageBytes > kFatLargestImage) return DestinationProblem::kTooLargeForFat;
    }
    // An image that needs exactly the free space is refused: 100 bytes free and a 100-byte image
    // gives kNotEnoughSpace.
    if (facts.availableBytes && *facts.availableBytes <= imageBytes) {
        return DestinationProblem::kNotEnoughSpace;
    }
    return DestinationProblem::kNone;
}

DestinationFacts GatherDestinationFacts(std::uint32_t diskNumber, std::uint64_t firstSector,
                                        std::uint64_t sectorCount, std::uint32_t sectorSize,
                                        const std::string& outputPath) {
    DestinationFacts facts;
    struct stat output {};
    facts.outputIsBlockDevice = ::stat(outputPath.c_str(), &output) == 0 && S_ISBLK(output.st_mode);
    if (const auto disk = platform::DiskByNumber(diskNumber)) {
        facts.onImagedArea = PathLiesOnDiskArea(*disk, firstSector * sectorSize,
                                                sectorCount * sectorSize, outputPath);
    }
    const auto holders = platform::DevicesHoldingPath(outputPath);
    if (!holders.empty()) {
        platform::VolumeFileSystemName(platform::DevRoot() + "/" + holders.front().name,
                                       facts.fileSystem);
    }
    std::filesystem::path folder = std::filesystem::path(outputPath).parent_path();
    // A bare file name has no parent, so the free space is asked of the current folder.
    if (folder.empty()) folder = ".";
    platform::FileSystemSpace space;
    if (platform::FileSystemSpaceAt(folder.string(), space) == platform::kSuccess) {
        facts.availableBytes = space.availableBytes;
    }
    return facts;
}

}  // namespace korvane::disk
