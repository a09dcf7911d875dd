#include "disk/image_job.h"

#include <algorithm>
#include <climits>
#include <span>
#include <vector>

#include "disk/read_fully.h"

namespace korvane::disk {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kEstimateInterval = std::chrono::milliseconds(5000);
// How much of the image is handed to the medium at a time.
constexpr std::uint64_t kWriteBackBytes = 8 << 20;

int ReportToWindow(void* window, int percent, std::uint64_t sectorsDone,
                   std::uint64_t sectorsTotal, int secondsLeft) {
    return ImageProgress(static_cast<ImageProgressWindow*>(window), percent, sectorsDone,
                         sectorsTotal, secondsLeft);
}

// The disk's sector size and, for a whole-disk job, its length in sectors:
// the length query first, the geometry's cylinders when that gives nothing.
Status ResolveRange(ImageJob& job) {
    platform::DriveGeometry geometry;
    if (const Status status = job.disk->QueryGeometry(geometry); status != platform::kSuccess) {
        return status;
    }
    if (geometry.bytesPerSector != 0) job.sectorSize = geometry.bytesPerSector;
    std::uint64_t lengthBytes = 0;
    if (job.disk->QueryLength(lengthBytes) != platform::kSuccess) lengthBytes = 0;
    const std::uint64_t diskSectors = lengthBytes / job.sectorSize;
    if (job.sectorCount == 0) {
        job.sectorCount = diskSectors != 0 ? diskSectors
                                           : static_cast<std::uint64_t>(geometry.cylinders) *
                                                 geometry.tracksPerCylinder * geometry.sectorsPerTrack;
        return platform::kSuccess;
    }
    // A range past the end would end in a read fault after copying part of
    // it; it is refused before the output is touched.
    const std::uint64_t lastAddressable = UINT64_MAX / job.sectorSize;
    const bool beyondAddress = job.firstSector > lastAddressable ||
                               job.sectorCount > lastAddressable - job.firstSector;
    const bool beyondDisk = diskSectors != 0 && (job.firstSector > diskSectors ||
                                                 job.sectorCount > diskSectors - job.firstSector);
    return beyondAddress || beyondDisk ? platform::kErrorInvalidParameter : platform::kSuccess;
}

int Percent(std::uint64_t done, std::uint64_t total) {
    return static_cast<int>(static_cast<unsigned __int128>(done) * 100 / total);
}

int SecondsLeft(std::uint64_t done, std::uint64_t total, Clock::duration elapsed) {
    const auto seconds =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    std::uint64_t rate = seconds == 0 ? 0 : done / seconds;
    if (rate == 0) rate = 1;
    return static_cast<int>(std::min<std::uint64_t>((total - done) / rate, INT_MAX));
}

}  // namespace

Status CopyToImage(ImageJob& job, std::uint32_t diskNumber, std::uint64_t firstSector,
                   std::uint64_t sectorCount, const std::string& outputPath,
                   ImageProgressWindow* window) {
    job.diskNumber = diskNumber;
    job.firstSector = firstSector;
    job.sectorCount = sectorCount;
    job.callback = &ReportToWindow;
    job.context = window;
    if (const Status status = platform::OpenRawDisk(diskNumber, job.disk);
        status != platform::kSuccess) {
        job.failedSide = ImageSide::kSource;
        return status;
    }
    return RunImageJob(job, outputPath);
}

Status RunImageJob(ImageJob& job, const std::string& outputPath) {
    std::vector<std::uint8_t> buffer(kImageChunkBytes);
    const Clock::time_point start = job.clock();
    Clock::time_point lastEstimate = start;
    int secondsLeft = -1;
    job.bytesWritten = 0;
    job.failedSide = ImageSide::kNone;
    const auto finish = [&job](ImageSide side, Status status) {
        job.failedSide = side;
        job.output.Close();
        job.disk.reset();
        return status;
    };

    if (const Status status = ResolveRange(job); status != platform::kSuccess) {
        return finish(ImageSide::kSource, status);
    }
    if (const Status status = platform::File::CreateForWriting(outputPath, job.output);
        status != platform::kSuccess) {
        return finish(ImageSide::kOutput, status);
    }

    const std::uint64_t chunkLimit = kImageChunkBytes / job.sectorSize * job.sectorSize;
    const std::uint64_t total = job.sectorCount * job.sectorSize;
    const std::uint64_t offset = job.firstSector * job.sectorSize;
    std::uint64_t writtenBack = 0;
    for (std::uint64_t done = 0; total - done > 0;) {
        const std::uint64_t chunk = std::min(chunkLimit, total - done);
        std::uint64_t bytesRead = 0;
        // A chunk with an unreadable sector is not written: the image holds
        // exactly the sectors before it.
        if (const Status status =
                ReadChunked(*job.disk, offset + done, buffer.data(), chunk, bytesRead);
            status != platform::kSuccess) {
            return finish(ImageSide::kSource, status);
        }
        if (const Status status = job.output.WriteAll(std::span(buffer.data(), chunk));
            status != platform::kSuccess) {
            return finish(ImageSide::kOutput, status);
        }
        done += chunk;
        job.bytesWritten = done;
        if (done - writtenBack >= kWriteBackBytes) {
            // The medium takes the image while the copy goes on; what it
            // cannot take is found by the final flush.
            job.output.StartWriteBack(writtenBack, done - writtenBack);
            writtenBack = done;
        }

        const Clock::time_point now = job.clock();
        if (now - lastEstimate >= kEstimateInterval) {
            secondsLeft = SecondsLeft(done, total, now - start);
            lastEstimate = now;
        }
        if (job.callback != nullptr) {
            if (const int answer = job.callback(job.context, Percent(done, total),
                                                done / job.sectorSize, total / job.sectorSize,
                                                secondsLeft);
                answer != 0) {
                return finish(ImageSide::kNone, answer);
            }
        }
    }
    // A complete image is on the medium before the copy says so; writes
    // that fail late (network and FUSE file systems) surface here. Pipes
    // and other special files have nothing to flush.
    if (const Status status = job.output.Sync();
        status != platform::kSuccess && status != platform::kErrorInvalidParameter) {
        return finish(ImageSide::kOutput, status);
    }
    return finish(ImageSide::kNone, platform::kSuccess);
}

}  // namespace korvane::disk
