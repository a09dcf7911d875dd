#pragma once

#include <cstdint>
#include <string>

#include "app/source_area.h"
#include "disk/image_destination.h"
#include "disk/image_job.h"

namespace korvane::app {

// One copy of a disk, a range or a row of the disk list into an image file:
// the source's range, the checks of the destination, and the copy, which
// reports to a progress window (the image window, or a status line) and
// stops when it is asked to.
class ImagingSession {
public:
    explicit ImagingSession(SourceArea source) : source_(std::move(source)) {}

    // Settles the sector range; kErrorInvalidParameter with the reason in
    // error for a source that names nothing, else the error of opening the
    // disk.
    platform::Status Resolve(std::string& error);
    const SourceArea& Source() const { return source_; }
    std::uint32_t SectorSize() const { return sectorSize_; }
    std::uint64_t ImageBytes() const { return source_.sectorCount * sectorSize_; }

    // Why the image cannot be written there, or kNone.
    disk::DestinationProblem CheckDestination(const std::string& output) const;
    // How unreadable sectors are handled; by default the copy goes on from
    // the map an earlier copy into the same image left.
    void SetRescueOptions(const disk::RescueOptions& options) { rescue_ = options; }
    // Copies the range; the window's stop ends it. The image and its map
    // keep what was copied, however the copy ends.
    platform::Status Run(const std::string& output, disk::ImageProgressWindow& window);
    const disk::ImageJob& Job() const { return job_; }

private:
    SourceArea source_;
    std::uint32_t sectorSize_ = 512;
    disk::RescueOptions rescue_{.resume = true};
    disk::ImageJob job_;
};

}  // namespace korvane::app
