#pragma once

#include <cstdint>
#include <string>

namespace korvane::cli {

// Progress on standard error: redrawn in place on a terminal, otherwise a
// line every few seconds (and the last one), nothing when quiet.
class ProgressDisplay {
public:
    explicit ProgressDisplay(bool quiet);
    ~ProgressDisplay();

    // percent of the whole work, seconds left (-1 unknown), and the counts
    // the engine reports (0 when it reports none).
    void Show(int percent, int secondsLeft, std::uint64_t sectorsDone,
              std::uint64_t sectorsTotal, std::uint64_t itemsFound);
    // Ends a redrawn line so that what follows starts on a fresh one.
    void Finish();

private:
    void Write(const std::string& line, bool force);

    bool quiet_;
    bool terminal_;
    bool lineOpen_ = false;
    std::uint64_t lastLineTick_ = 0;
    int lastPercent_ = -1;
};

}  // namespace korvane::cli
