#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "disk/image_progress.h"
#include "disk/rescue_copy.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/raw_disk.h"

namespace korvane::disk {

using platform::Status;

// Bytes the copy reads and writes at a time.
inline constexpr std::uint32_t kImageChunkBytes = 65536;

// Answers 0 to go on; anything else ends the copy and is handed back.
using ImageProgressCallback = int (*)(void* context, const ImageProgressReport& report);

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
    RescueOptions rescue;
    // What the image holds so far (for a pipe, what went into it), where
    // the rescue stands, and which end made the copy fail.
    std::uint64_t bytesWritten = 0;
    RescueFigures figures;
    ImageSide failedSide = ImageSide::kNone;
    // The map kept beside the image (empty for a pipe), whether the copy
    // went on from it, why it could not be read, and why an earlier map
    // was set aside.
    std::string mapPath;
    bool resumed = false;
    std::string mapError;
    std::string mapNotice;
    // Where the time estimate reads the time.
    std::chrono::steady_clock::time_point (*clock)() = &std::chrono::steady_clock::now;
};

// Copies sectorCount sectors (0: the whole disk) of disk diskNumber from
// firstSector into outputPath, reporting to the window after every read.
// Sectors that do not read stay zeros in the image, and the copy goes on
// past them; a map beside the image (outputPath + ".map") records what was
// rescued, so that a later job with rescue.resume goes on where this one
// stopped; without a map to go on from, the output is created or emptied
// first. 0 once every sector was tried (figures.unreadableBytes tells what
// did not read), RECOVERY_CANCELLED after a stop, the status of a source
// that went away (IsSourceGone), 87 for a range past the end of the
// disk, kErrorDiskCorrupt for a map that does not read (a map of another
// length starts a new image), or the system error of the open, the geometry or a write. The
// image and the map keep what was copied, however the copy ends.
Status CopyToImage(ImageJob& job, std::uint32_t diskNumber, std::uint64_t firstSector,
                   std::uint64_t sectorCount, const std::string& outputPath,
                   ImageProgressWindow* window);

// The copy itself, on a job whose disk is open and whose range and callback
// are set; tests pass disks that fail.
Status RunImageJob(ImageJob& job, const std::string& outputPath);

}  // namespace korvane::disk
