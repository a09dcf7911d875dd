#include "disk/rescue_copy.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "disk/rescue_map_file.h"
#include "disk/sector_device.h"

namespace korvane::disk {
namespace {

using Clock = std::chrono::steady_clock;

// The first pass reads this much at a time, one request each.
constexpr std::uint64_t kCopyBytes = kMaxRequestBytes;
// After a failed read the first pass jumps this far ahead, twice as far
// after each further failure, back down as reads succeed again.
constexpr std::uint64_t kSmallestSkip = 65536;
constexpr std::uint64_t kLargestSkip = 1ull << 30;

// What one read gave: whether all of it came, and the whole sectors that
// came before a failure.
struct Attempted {
    bool whole = false;
    std::uint64_t goodBytes = 0;
};

class Rescue {
public:
    Rescue(RescueTarget& target, RescueMap& map, RescueFigures& figures)
        : target_(target),
          map_(map),
          figures_(figures),
          sector_(target.sectorSize),
          chunk_(std::max<std::uint64_t>(kCopyBytes / sector_, 1) * sector_),
          largestSkip_(std::clamp<std::uint64_t>(map.Total() / 100 / sector_ * sector_,
                                                 kSmallestSkip, kLargestSkip)),
          buffer_(chunk_),
          lastSave_(target.start),
          lastGoodRead_(target.start),
          rateSince_(target.start),
          rateBytes_(map.BytesIn(BlockState::kRescued)) {}

    RescueOutcome Run() {
        Tally();
        if (target_.sequentialOutput) {
            CopyInOrder();
        } else {
            // A resumed copy goes on with the retry pass its map was in, from
            // where that pass stood; the passes before it are not made again.
            // (The earlier phases find nothing left to do by then.) A finished
            // map names the retry pass a further run would make.
            const RescuePhase resumedPhase = map_.phase;
            const int resumedPass = map_.pass;
            const std::uint64_t resumedAt = map_.currentPosition;
            const int firstPass = resumedPhase == RescuePhase::kRetrying ||
                                          resumedPhase == RescuePhase::kFinished
                                      ? resumedPass
                                      : 1;
            SetPhase(RescuePhase::kCopying);
            CopySkippingErrors();
            if (!Stopped()) CopySkippedFromBothEnds();
            if (!Stopped()) SaveMap();
            if (!Stopped()) Trim();
            if (!Stopped()) SaveMap();
            if (!Stopped()) Scrape();
            for (int pass = firstPass; pass <= target_.options.retries && !Stopped(); ++pass) {
                SaveMap();
                Retry(pass, resumedPhase == RescuePhase::kRetrying && pass == resumedPass
                                ? std::optional(resumedAt)
                                : std::nullopt);
            }
            if (!Stopped()) {
                SetPhase(RescuePhase::kFinished);
                map_.pass = std::max(target_.options.retries + 1, firstPass);
            }
        }
        Tally();
        SaveMap();
        return outcome_;
    }

private:
    bool Stopped() const { return outcome_.status != platform::kSuccess; }
    void Stop(Status status, bool outputFailed) {
        if (Stopped()) return;
        outcome_.status = status;
        outcome_.outputFailed = outputFailed;
    }
    void SetPhase(RescuePhase phase) {
        map_.phase = phase;
        map_.pass = 1;
        figures_.phase = phase;
    }

    std::vector<MapBlock> InCopyOrder(BlockState state) const {
        std::vector<MapBlock> blocks = map_.BlocksIn(state);
        if (target_.options.reverse) std::reverse(blocks.begin(), blocks.end());
        return blocks;
    }

    // Reads [position, position + size) of the stretch in requests the
    // system takes, keeps the whole sectors that came, and marks what
    // failed with failState.
    Attempted Attempt(std::uint64_t position, std::uint64_t size, BlockState failState) {
        map_.currentPosition = position;
        std::uint64_t got = 0;
        Status status = platform::kSuccess;
        while (got < size) {
            const std::uint64_t asked = std::min<std::uint64_t>(size - got, kMaxRequestBytes);
            const platform::IoResult result = target_.source.ReadAt(
                target_.sourceOffset + position + got, std::span(buffer_.data() + got, asked));
            if (result.status != platform::kSuccess || result.bytes == 0) {
                // Nothing at all past the end of a shrunk disk reads as a
                // failed sector.
                status =
                    result.status != platform::kSuccess ? result.status : platform::kErrorReadFault;
                break;
            }
            got += result.bytes;
        }
        const std::uint64_t good = status == platform::kSuccess ? size : got - got % sector_;
        if (good != 0) Keep(position, good);
        if (status != platform::kSuccess) {
            ++figures_.readErrors;
            if (IsSourceGone(status))
                Stop(status, false);
            else
                map_.Mark(position + good, size - good, failState);
        }
        AfterRead(good != 0);
        return {status == platform::kSuccess, good};
    }

    void Keep(std::uint64_t position, std::uint64_t bytes) {
        const std::span data(buffer_.data(), bytes);
        const Status status = target_.sequentialOutput ? target_.output.WriteAll(data)
                                                       : target_.output.WriteAllAt(position, data);
        if (status != platform::kSuccess) {
            Stop(status, true);
            return;
        }
        outcome_.bytesWritten += bytes;
        map_.Mark(position, bytes, BlockState::kRescued);
    }

    void Tally() {
        figures_.rescuedBytes = map_.BytesIn(BlockState::kRescued);
        figures_.badAreas = map_.BadAreas();
        figures_.badAreaBytes = map_.BadAreaBytes();
        figures_.unreadableBytes = map_.BytesIn(BlockState::kBad);
    }

    void AfterRead(bool gotData) {
        const Clock::time_point now = target_.clock();
        if (gotData) lastGoodRead_ = now;
        Tally();
        if (now - rateSince_ >= std::chrono::seconds(1)) {
            const auto seconds =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - rateSince_);
            figures_.bytesPerSecond =
                (figures_.rescuedBytes - std::min(rateBytes_, figures_.rescuedBytes)) * 1000 /
                static_cast<std::uint64_t>(seconds.count());
            rateSince_ = now;
            rateBytes_ = figures_.rescuedBytes;
        }
        figures_.secondsSinceGoodRead = static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(now - lastGoodRead_).count());
        if (Stopped()) return;
        if (now - lastSave_ >= target_.options.saveInterval) {
            SaveMap();
            lastSave_ = now;
        }
        if (Stopped()) return;
        if (const int answer = target_.report(map_, figures_, now); answer != 0)
            Stop(answer, false);
    }

    void SaveMap() {
        if (target_.mapPath.empty() || mapFailed_) return;
        // What the map calls rescued is on the medium before the map says so.
        if (const Status status = target_.output.Sync();
            status != platform::kSuccess && status != platform::kErrorInvalidParameter) {
            mapFailed_ = true;
            Stop(status, true);
            return;
        }
        if (const Status status = SaveRescueMap(map_, target_.mapPath);
            status != platform::kSuccess) {
            mapFailed_ = true;
            Stop(status, true);
        }
    }

    // The first pass: large reads over the untried blocks, jumping ahead of
    // each failure so that the readable areas are saved first.
    void CopySkippingErrors() {
        std::uint64_t skip = kSmallestSkip;
        // How far to jump after a read: nothing after a good one, and a
        // growing stretch while failures go on.
        const auto jumpAfter = [&](bool whole) -> std::uint64_t {
            if (whole) {
                // Half of a largest skip of an odd number of sectors would
                // put the reads after the next jump off the sector grid.
                skip = std::max(skip / 2 / sector_ * sector_, kSmallestSkip);
                return 0;
            }
            const std::uint64_t jump = skip;
            skip = std::min(skip * 2, largestSkip_);
            return jump;
        };
        for (const MapBlock& block : InCopyOrder(BlockState::kUntried)) {
            if (!target_.options.reverse) {
                for (std::uint64_t at = block.position; at < block.End() && !Stopped();) {
                    const std::uint64_t size = std::min(chunk_, block.End() - at);
                    const std::uint64_t jump =
                        jumpAfter(Attempt(at, size, BlockState::kUntrimmed).whole);
                    at += size + std::min(jump, block.End() - at - size);
                }
            } else {
                for (std::uint64_t end = block.End(); end > block.position && !Stopped();) {
                    const std::uint64_t size = std::min(chunk_, end - block.position);
                    const std::uint64_t jump =
                        jumpAfter(Attempt(end - size, size, BlockState::kUntrimmed).whole);
                    end -= size + std::min(jump, end - size - block.position);
                }
            }
        }
    }

    // The areas jumped over, read from their two ends towards the failure
    // in between, until none is left untried.
    void CopySkippedFromBothEnds() {
        for (std::vector<MapBlock> blocks = InCopyOrder(BlockState::kUntried);
             !blocks.empty() && !Stopped(); blocks = InCopyOrder(BlockState::kUntried)) {
            for (const MapBlock& block : blocks) {
                std::uint64_t begin = block.position;
                std::uint64_t end = block.End();
                while (begin < end && !Stopped()) {
                    const std::uint64_t size = std::min(chunk_, end - begin);
                    const bool whole = Attempt(begin, size, BlockState::kUntrimmed).whole;
                    begin += size;
                    if (!whole) break;
                }
                while (begin < end && !Stopped()) {
                    const std::uint64_t size = std::min(chunk_, end - begin);
                    const bool whole = Attempt(end - size, size, BlockState::kUntrimmed).whole;
                    end -= size;
                    if (!whole) break;
                }
                if (Stopped()) return;
            }
        }
    }

    // Failed large reads, sector by sector from both edges up to the first
    // sector that fails; what lies between is left for scraping.
    void Trim() {
        SetPhase(RescuePhase::kTrimming);
        for (const MapBlock& block : InCopyOrder(BlockState::kUntrimmed)) {
            std::uint64_t begin = block.position;
            std::uint64_t end = block.End();
            while (begin < end && !Stopped()) {
                const bool whole = Attempt(begin, sector_, BlockState::kBad).whole;
                begin += sector_;
                if (!whole) break;
            }
            while (begin < end && !Stopped()) {
                const bool whole = Attempt(end - sector_, sector_, BlockState::kBad).whole;
                end -= sector_;
                if (!whole) break;
            }
            if (Stopped()) return;
            map_.Mark(begin, end - begin, BlockState::kUnscraped);
        }
    }

    // Each sector of the blocks in a state, once; with resumeAt, those an
    // interrupted pass had tried before that position (in copy order) are
    // left out.
    void EverySectorOf(BlockState state, std::optional<std::uint64_t> resumeAt = std::nullopt) {
        for (const MapBlock& block : InCopyOrder(state)) {
            std::uint64_t from = block.position;
            if (resumeAt) {
                if (target_.options.reverse ? block.position > *resumeAt
                                            : block.End() <= *resumeAt) {
                    continue;
                }
                if (*resumeAt > block.position && *resumeAt < block.End()) from = *resumeAt;
            }
            for (std::uint64_t at = from; at < block.End() && !Stopped(); at += sector_) {
                Attempt(at, sector_, BlockState::kBad);
            }
        }
    }

    void Scrape() {
        SetPhase(RescuePhase::kScraping);
        EverySectorOf(BlockState::kUnscraped);
    }

    void Retry(int pass, std::optional<std::uint64_t> resumeAt) {
        SetPhase(RescuePhase::kRetrying);
        map_.pass = pass;
        EverySectorOf(BlockState::kBad, resumeAt);
    }

    // Into a pipe: no skipping and no coming back; a failed read is read
    // again sector by sector at once, and each sector that stays
    // unreadable is written as zeros.
    void CopyInOrder() {
        const std::vector<std::uint8_t> zeros(sector_, 0);
        for (std::uint64_t at = 0; at < map_.Total() && !Stopped();) {
            const std::uint64_t size = std::min(chunk_, map_.Total() - at);
            const Attempted read = Attempt(at, size, BlockState::kUntrimmed);
            for (std::uint64_t sector = at + read.goodBytes; !read.whole && sector < at + size;
                 sector += sector_) {
                bool rescued = false;
                for (int tries = 0; tries <= target_.options.retries && !rescued && !Stopped();
                     ++tries) {
                    rescued = Attempt(sector, sector_, BlockState::kBad).whole;
                }
                if (Stopped()) return;
                if (rescued) continue;
                if (const Status status = target_.output.WriteAll(zeros);
                    status != platform::kSuccess) {
                    Stop(status, true);
                    return;
                }
                outcome_.bytesWritten += sector_;
            }
            at += size;
        }
    }

    RescueTarget& target_;
    RescueMap& map_;
    RescueFigures& figures_;
    const std::uint64_t sector_;
    const std::uint64_t chunk_;
    const std::uint64_t largestSkip_;
    std::vector<std::uint8_t> buffer_;
    Clock::time_point lastSave_;
    Clock::time_point lastGoodRead_;
    Clock::time_point rateSince_;
    std::uint64_t rateBytes_;
    bool mapFailed_ = false;
    RescueOutcome outcome_;
};

}  // namespace

bool IsSourceGone(Status status) {
    return status == platform::kErrorDeviceNotConnected || status == platform::kErrorNotReady;
}

RescueOutcome RunRescue(RescueTarget& target, RescueMap& map, RescueFigures& figures) {
    return Rescue(target, map, figures).Run();
}

}  // namespace korvane::disk
