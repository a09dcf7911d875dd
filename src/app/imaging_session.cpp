/*
 * Gives an imaging session its three steps: Resolve settles the source's sector range and sector
 * size, CheckDestination judges an output path against that range and its byte count, and Run
 * copies the range with the stored rescue options.
 */
#include "app/imaging_session.h"

namespace korvane::app {

platform::Status ImagingSession::Resolve(std::string& error) {
    return ResolveDiskArea(source_, sectorSize_, error);
}

disk::DestinationProblem ImagingSession::CheckDestination(const std::string& output) const {
    const disk::DestinationFacts facts = disk::GatherDestinationFacts(
        source_.diskNumber, source_.firstSector, source_.sectorCount, sectorSize_, output);
    return disk::JudgeImageDestination(facts, ImageBytes());
}

platform::Status ImagingSession::Run(const std::string& output, disk::ImageProgressWindow& window) {
    job_.rescue = rescue_;
    // Rescue options are copied into the job only here, so options set after a copy began reach
    // only the next Run.
    const platform::Status status = disk::CopyToImage(job_, source_.diskNumber, source_.firstSector,
                                                      source_.sectorCount, output, &window);
    // The window is marked done whatever status the copy returned.
    window.MarkDone();
    return status;
}

}  // namespace korvane::app
