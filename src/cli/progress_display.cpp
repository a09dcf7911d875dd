/*
 * Shows scan progress on standard error. On a terminal, every report redraws one line using a
 * carriage return and an erase-to-end-of-line escape. Elsewhere, reports are printed as separate
 * lines at least kLineIntervalMs apart. Show builds the text and Write chooses the form. Finish,
 * which the destructor also runs, ends a line that was drawn in place.
 */
#include "cli/progress_display.h"

#include <unistd.h>

#include <cstdio>

#include "platform/file_time.h"
#include "ui/formatting/display_text.h"

namespace korvane::cli {
namespace {

constexpr std::uint64_t kLineIntervalMs = 5000;

}  // namespace

ProgressDisplay::ProgressDisplay(bool quiet)
    : quiet_(quiet), terminal_(::isatty(STDERR_FILENO) != 0) {}

ProgressDisplay::~ProgressDisplay() { Finish(); }

void ProgressDisplay::Show(int percent, int secondsLeft, std::uint64_t sectorsDone,
                           std::uint64_t sectorsTotal, std::uint64_t itemsFound) {
    if (quiet_) return;
    std::string line = "scanning: " + std::to_string(percent) + "%";
    if (sectorsTotal != 0) {
        line += ", sectors " + std::to_string(sectorsDone) + " / " + std::to_string(sectorsTotal);
    }
    line += ", " + std::to_string(itemsFound) + " items found";
    if (secondsLeft >= 0) line += ", " + ui::DurationText(secondsLeft) + " left";
    // The write is forced only the first time percent reaches 100, because lastPercent_ still
    // holds the earlier value. A log then gets the closing line even inside the interval, while
    // repeated reports of 100 stay throttled.
    Write(line, percent >= 100 && percent != lastPercent_);
    lastPercent_ = percent;
}

void ProgressDisplay::Write(const std::string& line, bool force) {
    if (terminal_) {
        std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
        lineOpen_ = true;
    } else {
        const std::uint64_t now = platform::TickCount();
        if (!force && lastLineTick_ != 0 && now - lastLineTick_ < kLineIntervalMs) return;
        lastLineTick_ = now;
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fflush(stderr);
}

void ProgressDisplay::Finish() {
    if (!lineOpen_) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    lineOpen_ = false;
}

}  // namespace korvane::cli
