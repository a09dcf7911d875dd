#include "disk/image_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "disk/rescue_map_file.h"
#include "disk/sector_device.h"

namespace korvane::disk {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kEstimateInterval = std::chrono::milliseconds(5000);
// How much of the image is handed to the medium at a time.
constexpr std::uint64_t kWriteBackBytes = 8 << 20;

int ReportToWindow(void* window, const ImageProgressReport& report) {
    return ImageProgress(static_cast<ImageProgressWindow*>(window), report);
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

int SecondsLeft(std::uint64_t done, std::uint64_t left, Clock::duration elapsed) {
    const auto seconds =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    std::uint64_t rate = seconds == 0 ? 0 : done / seconds;
    if (rate == 0) rate = 1;
    return static_cast<int>(std::min<std::uint64_t>(left / rate, INT_MAX));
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

namespace {

bool IsRegularFile(const platform::File& file) {
    struct stat status {};
    return ::fstat(file.Descriptor(), &status) == 0 && S_ISREG(status.st_mode);
}

// Opens the output, going on from the map beside it when the job asks for
// that and both are there; otherwise a new image and a new map.
Status OpenOutput(ImageJob& job, const std::string& outputPath, std::uint64_t total,
                  RescueMap& map) {
    const std::uint64_t sourceOffset = job.firstSector * job.sectorSize;
    job.resumed = false;
    job.mapError.clear();
    job.mapNotice.clear();
    const std::string mapPath = MapPathFor(outputPath);
    struct stat image {};
    if (job.rescue.resume && ::stat(outputPath.c_str(), &image) == 0 && S_ISREG(image.st_mode)) {
        const Status loaded = LoadRescueMap(mapPath, map, job.mapError);
        const bool sameStretch =
            map.Total() == total && map.sourceOffset.value_or(sourceOffset) == sourceOffset;
        if (loaded == platform::kSuccess && sameStretch) {
            job.resumed = true;
            job.mapPath = mapPath;
            return platform::File::OpenForUpdate(outputPath, job.output);
        }
        // A map of another stretch belongs to another copy, which this one
        // replaces.
        if (loaded == platform::kSuccess) {
            job.mapNotice = "'" + mapPath + "' maps " + std::to_string(map.Total()) +
                            " bytes from byte " + std::to_string(map.sourceOffset.value_or(0)) +
                            " of its disk, and this copy takes " + std::to_string(total) +
                            " from byte " + std::to_string(sourceOffset) +
                            ": a new image replaces the old one";
        } else if (loaded != platform::kErrorFileNotFound) {
            return loaded;
        }
    }
    map = RescueMap(total);
    map.sourceOffset = sourceOffset;
    if (const Status status = platform::File::CreateForWriting(outputPath, job.output);
        status != platform::kSuccess) {
        return status;
    }
    // Pipes and other special files take the image in order, without a map.
    if (IsRegularFile(job.output)) job.mapPath = mapPath;
    return platform::kSuccess;
}

}  // namespace

Status RunImageJob(ImageJob& job, const std::string& outputPath) {
    const Clock::time_point start = job.clock();
    Clock::time_point lastEstimate = start;
    int secondsLeft = -1;
    job.bytesWritten = 0;
    job.figures = {};
    job.failedSide = ImageSide::kNone;
    job.mapPath.clear();
    const auto finish = [&job](ImageSide side, Status status) {
        job.failedSide = side;
        job.output.Close();
        job.disk.reset();
        return status;
    };

    if (const Status status = ResolveRange(job); status != platform::kSuccess) {
        return finish(ImageSide::kSource, status);
    }
    const std::uint64_t total = job.sectorCount * job.sectorSize;
    RescueMap map;
    if (const Status status = OpenOutput(job, outputPath, total, map);
        status != platform::kSuccess) {
        return finish(ImageSide::kOutput, status);
    }

    // The estimate counts what this run settled, so that a resumed copy is
    // not credited with an earlier run's work.
    const auto settled = [](const RescueMap& now) {
        return now.BytesIn(BlockState::kRescued) + now.BytesIn(BlockState::kBad);
    };
    const std::uint64_t settledBefore = settled(map);
    // What was read since the last write-back, and so written.
    std::uint64_t writtenBack = 0;
    std::uint64_t writeBackFrom = UINT64_MAX;
    std::uint64_t writeBackTo = 0;
    RescueTarget target{.source = *job.disk,
                        .sourceOffset = job.firstSector * job.sectorSize,
                        .sectorSize = job.sectorSize,
                        .output = job.output,
                        .sequentialOutput = job.mapPath.empty(),
                        .mapPath = job.mapPath,
                        .options = job.rescue,
                        .clock = job.clock,
                        .start = start,
                        .report = {}};
    target.report = [&](const RescueMap& now, const RescueFigures& figures,
                        Clock::time_point time) {
        const std::uint64_t done = settled(now);
        writeBackFrom = std::min(writeBackFrom, now.currentPosition);
        writeBackTo = std::max(writeBackTo, now.currentPosition + kMaxRequestBytes);
        if (figures.rescuedBytes - std::min(writtenBack, figures.rescuedBytes) >= kWriteBackBytes) {
            // The medium takes the image while the copy goes on; what it
            // cannot take is found by the final flush.
            job.output.StartWriteBack(writeBackFrom, writeBackTo - writeBackFrom);
            writtenBack = figures.rescuedBytes;
            writeBackFrom = UINT64_MAX;
            writeBackTo = 0;
        }
        if (time - lastEstimate >= kEstimateInterval) {
            secondsLeft =
                SecondsLeft(done - std::min(done, settledBefore), total - done, time - start);
            lastEstimate = time;
        }
        job.figures = figures;
        if (job.callback == nullptr) return 0;
        return job.callback(job.context, {Percent(done, total), done / job.sectorSize,
                                          total / job.sectorSize, secondsLeft, figures});
    };
    const RescueOutcome outcome = RunRescue(target, map, job.figures);
    job.bytesWritten = target.sequentialOutput ? outcome.bytesWritten : job.figures.rescuedBytes;
    if (outcome.status != platform::kSuccess) {
        const ImageSide side = outcome.outputFailed           ? ImageSide::kOutput
                               : IsSourceGone(outcome.status) ? ImageSide::kSource
                                                              : ImageSide::kNone;
        return finish(side, outcome.status);
    }
    // Unreadable sectors at the end leave the image short of its length.
    if (!target.sequentialOutput) {
        if (const Status status = job.output.Truncate(total); status != platform::kSuccess) {
            return finish(ImageSide::kOutput, status);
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
