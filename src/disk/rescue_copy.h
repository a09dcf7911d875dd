#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "disk/rescue_map.h"
#include "platform/block_reader.h"
#include "platform/errors.h"
#include "platform/file.h"

namespace korvane::disk {

using platform::Status;

// How a copy from a failing disk is run.
struct RescueOptions {
    // Passes over the sectors that stayed unreadable.
    int retries = 1;
    // From the end of the stretch backwards: a disk whose heads fail near
    // its start gives its later data first.
    bool reverse = false;
    // Go on from the map an earlier run left beside the image, rather than
    // start a new image.
    bool resume = false;
    // How often the map is saved while the copy runs (it is saved at every
    // stop and at the end of every pass as well).
    std::chrono::steady_clock::duration saveInterval = std::chrono::seconds(30);
};

// Where a rescue stands, for the progress line and the image window.
struct RescueFigures {
    std::uint64_t rescuedBytes = 0;
    // Stretches tried and not rescued (yet), and their bytes.
    std::uint64_t badAreas = 0;
    std::uint64_t badAreaBytes = 0;
    // Sectors that stayed unreadable so far (final once the copy ends).
    std::uint64_t unreadableBytes = 0;
    std::uint64_t readErrors = 0;
    std::uint64_t bytesPerSecond = 0;  // over the last second or so
    int secondsSinceGoodRead = 0;
    RescuePhase phase = RescuePhase::kCopying;
};

// The two ends of a rescue and the hooks of the job that runs it.
struct RescueTarget {
    platform::BlockReader& source;
    std::uint64_t sourceOffset = 0;  // of the stretch's first byte
    std::uint32_t sectorSize = 512;
    platform::File& output;
    // A pipe: written in order, with zeros for what does not read, and
    // without a map, since nothing can be gone back to.
    bool sequentialOutput = false;
    std::string mapPath;  // empty: no map is kept
    RescueOptions options;
    std::function<std::chrono::steady_clock::time_point()> clock;
    // When the job began, by that clock.
    std::chrono::steady_clock::time_point start;
    // Called after every read; an answer other than 0 stops the copy and is
    // handed back.
    std::function<int(const RescueMap&, const RescueFigures&,
                      std::chrono::steady_clock::time_point now)>
        report;
};

// What a rescue did, however it ended.
struct RescueOutcome {
    Status status = platform::kSuccess;
    bool outputFailed = false;
    // Bytes handed to the output in this run (in order, for a pipe).
    std::uint64_t bytesWritten = 0;
};

// Copies every byte of map's untried, untrimmed, unscraped and bad blocks
// it can read: the readable areas first in large reads that skip ahead of
// errors, then the skipped areas from both ends, then failed reads sector
// by sector, then options.retries more tries of each unreadable sector.
// Unreadable sectors are never written, so they stay zeros in a new image.
// A source that reports itself gone (unplugged) ends the copy at once with
// its status; the map is saved at every stop.
RescueOutcome RunRescue(RescueTarget& target, RescueMap& map, RescueFigures& figures);

// True for the statuses of a disk that went away rather than a bad sector.
bool IsSourceGone(Status status);

}  // namespace korvane::disk
