#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "disk/image_progress.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/raw_disk.h"

namespace korvane::disk {

using platform::Status;

// Bytes the copy reads and writes at a time.
inline constexpr std::uint32_t kImageChunkBytes = 65536;

// Answers 0 to go on; anything else ends the copy and is handed back.
using ImageProgressCallback = int (*)(void* context, int percent, std::uint64_t sectorsDone,
                                      std::uint64_t sectorsTotal, int secondsLeft);

// Which end of a copy failed.
enum class ImageSide { kNone, kSource, kOutput };

// One copy of a stretch of a disk into an image file.
struct ImageJob {
    std::uint32_t diskNumber = 0;
    std::uint64_t firstSector = 0;
    std::uint64_t sectorCount = 0;  // 0: the whole disk
    std::uint32_t sectorSize = 512;  // until the geometry tells
    std::unique_ptr<platform::RawDisk> disk;
    platform::File output;
    ImageProgressCallback callback = nullptr;
    void* context = nullptr;
    // What the image holds so far, and which end made the copy fail.
    std::uint64_t bytesWritten = 0;
    ImageSide failedSide = ImageSide::kNone;
    // Where the time estimate reads the time.
    std::chrono::steady_clock::time_point (*clock)() = &std::chrono::steady_clock::now;
};

// Copies sectorCount sectors (0: the whole disk) of disk diskNumber from
// firstSector into outputPath, created or emptied first, reporting to the
// window after every 64 KiB. 0, RECOVERY_CANCELLED after a stop, 30 for a
// read that fails or returns nothing, 87 for a range past the end of the
// disk, or the system error of the open, the geometry or a write. The
// image keeps what was copied, however the copy ends.
Status CopyToImage(ImageJob& job, std::uint32_t diskNumber, std::uint64_t firstSector,
                   std::uint64_t sectorCount, const std::string& outputPath,
                   ImageProgressWindow* window);

// The copy itself, on a job whose disk is open and whose range and callback
// are set; tests pass disks that fail.
Status RunImageJob(ImageJob& job, const std::string& outputPath);

}  // namespace korvane::disk
