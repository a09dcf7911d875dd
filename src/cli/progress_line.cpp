/*
 * Draws progress text on standard error, throttled through Due. A terminal gets the text redrawn
 * in place at most every 100 ms, and a file or pipe gets a new line at most every 5 s. ShowNow
 * clears shown_ so its text passes the throttle. Finish ends an open in-place line and resets the
 * width that padding is measured against.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace korvane::cli {
namespace {

constexpr auto kTerminalInterval = std::chrono::milliseconds(100);
constexpr auto kLogInterval = std::chrono::seconds(5);

}  // namespace

ProgressLine::ProgressLine(bool enabled)
    : enabled_(enabled), terminal_(::isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() { Finish(); }

bool ProgressLine::Due() const {
    if (!enabled_) return false;
    // Until something is shown, lastShown_ holds no real time, so the first text always passes.
    if (!shown_) return true;
    return Clock::now() - lastShown_ >=
           (terminal_ ? Clock::duration(kTerminalInterval) : Clock::duration(kLogInterval));
}

void ProgressLine::Show(const std::string& text) {
    if (!Due()) return;
    shown_ = true;
    lastShown_ = Clock::now();
    if (terminal_) {
        // Blanks wipe what a longer previous text left behind.
        const std::size_t padding = width_ > text.size() ? width_ - text.size() : 0;
        std::fprintf(stderr, "\r%s%*s", text.c_str(), static_cast<int>(padding), "");
        width_ = text.size();
        lineOpen_ = true;
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    std::fflush(stderr);
}

void ProgressLine::ShowNow(const std::string& text) {
    shown_ = false;
    Show(text);
}

void ProgressLine::Finish() {
    if (!lineOpen_) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    lineOpen_ = false;
    width_ = 0;
}

}  // namespace korvane::cli
